#!/bin/bash
# Builds the Debian package of a build folder, checks its metadata and
# run-time dependencies, unpacks it into a fresh root and starts the
# unpacked program on a private Xvfb display.
#   check-package.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
BUILD=$1
WORK=$2
VERSION=$3
rm -rf "$WORK"
mkdir -p "$WORK/out" "$WORK/root" "$WORK/home"
fail() { echo "FAIL: $*" >&2; exit 1; }
# in_depends NAME: NAME is one of the package's dependencies.
in_depends() {
    local d
    for d in "${deps[@]}"; do [ "$d" = "$1" ] && return 0; done
    return 1
}

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack"; }
DEB=$(ls "$WORK"/out/snapwell_*.deb)
echo "package: $(basename "$DEB")"
dpkg-deb --field "$DEB" Package Version Depends Recommends
[ "$(dpkg-deb -f "$DEB" Package)" = snapwell ] || fail "package name"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "version"
DESCRIPTION=$(dpkg-deb -f "$DEB" Description)
[[ $DESCRIPTION != *";"* ]] || { echo "$DESCRIPTION" >&2; fail "description holds a joined list"; }
[[ $DESCRIPTION == *"prints"*"announces it by e-mail."* ]] || { echo "$DESCRIPTION" >&2; fail "description"; }

# Every package named in Depends exists on this system (Debian 12).
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
deps=()
IFS=',' read -ra items <<<"$DEPENDS"
for item in "${items[@]}"; do
    # "a (>= 1) | b" -> the first alternative's name
    name=$(echo "$item" | sed 's/|.*//; s/(.*)//; s/:any//' | tr -d ' ')
    [ -n "$name" ] && deps+=("$name")
done
for d in "${deps[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$d" 2>/dev/null)" = "install ok installed" ] ||
        fail "dependency $d is not a package of this system"
done
for d in libqt6widgets6 libqt6printsupport6 libqt6network6 libcurl4 libsodium23 libheif1 libraw20 libqt6svg6 fonts-liberation2; do
    in_depends "$d" || fail "Depends lacks $d"
done

dpkg-deb -x "$DEB" "$WORK/root"
for f in usr/bin/snapwell usr/bin/snapwell-probe usr/share/applications/snapwell.desktop \
         usr/share/icons/hicolor/scalable/apps/snapwell.svg usr/share/metainfo/org.example.snapwell.metainfo.xml; do
    [ -e "$WORK/root/$f" ] || fail "package lacks /$f"
done
for exe in usr/bin/snapwell usr/bin/snapwell-probe; do
    sections=$(readelf -S --wide "$WORK/root/$exe")
    [[ $sections != *" .symtab "* && $sections != *" .debug_"* ]] || fail "/$exe is not stripped"
done

# Every shared library the programs link comes from a package in Depends.
# The libraries a program names itself (NEEDED); theirs are their packages'
# business. One dpkg query for all of them: each call reads the whole
# package database.
needed=()  # "program<TAB>library path"
for exe in "$WORK/root/usr/bin/snapwell" "$WORK/root/usr/bin/snapwell-probe"; do
    linked=$(ldd "$exe")
    [[ $linked != *"not found"* ]] || { echo "$linked" >&2; fail "$exe: library not found"; }
    for soname in $(objdump -p "$exe" | awk '$1 == "NEEDED" {print $2}'); do
        lib=$(awk -v n="$soname" '$1 == n && $3 ~ /^\// {print $3}' <<<"$linked")
        [ -n "$lib" ] || fail "$soname of $(basename "$exe") not resolved"
        needed+=("$(basename "$exe")"$'\t'"$lib")
    done
done
[ ${#needed[@]} -gt 0 ] || fail "objdump names no library the programs load"
declare -A owner_of
paths=()
for entry in "${needed[@]}"; do
    lib=${entry#*$'\t'}
    paths+=("$lib" "$(readlink -f "$lib")")
done
# "package:arch: /path" (or "a, b: /path"); paths no package owns are left out.
while IFS= read -r line; do
    owner_of["${line#*: }"]=${line%%:*}
done < <(dpkg -S "${paths[@]}" 2>/dev/null || true)
for entry in "${needed[@]}"; do
    exe=${entry%%$'\t'*}
    lib=${entry#*$'\t'}
    real=$(readlink -f "$lib")
    owner=${owner_of[$real]:-${owner_of[$lib]:-}}
    [ -n "$owner" ] || fail "$lib belongs to no package"
    in_depends "$owner" || fail "$exe loads $lib from $owner, not in Depends"
done

desktop-file-validate "$WORK/root/usr/share/applications/snapwell.desktop"
echo "desktop-file-validate: ok"
appstreamcli validate --no-net --pedantic "$WORK/root/usr/share/metainfo/org.example.snapwell.metainfo.xml"

# Start the unpacked program on its own X display, with settings in place
# (a first run would wait in its welcome message).
mkdir -p "$WORK/home/windows"
printf '"%s"\r\n' "$VERSION" 'C:\' 'C:\Pics\' Ann ann@example.test 127.0.0.1 127.0.0.1 ann pw \
    http://example.test/ >"$WORK/home/windows/snapwell.ini"
cleanup() {
    [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb "$WORK" 1024x768x24 || fail "Xvfb did not start"
DISPLAY_NUM=${DISPLAY#:}
mkdir -m 700 "$WORK/runtime"
env -i PATH=/usr/bin:/bin HOME="$WORK/home" DISPLAY=":$DISPLAY_NUM" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/runtime" \
    WINDIR="$WORK/home/windows" SNAPWELL_DRIVES="C=$WORK/home" ASAN_OPTIONS=detect_leaks=0 \
    "$WORK/root/usr/bin/snapwell" >"$WORK/app.log" 2>&1 &
APP=$!
seen=""
for _ in $(seq 100); do
    kill -0 "$APP" 2>/dev/null || { cat "$WORK/app.log" >&2; fail "snapwell ended at start"; }
    tree=$(DISPLAY=":$DISPLAY_NUM" xwininfo -root -tree 2>/dev/null || true)
    if [[ $tree == *'"Ruruvoz Ezizir Adevur"'* ]]; then
        seen=yes
        break
    fi
    sleep 0.2
done
[ -n "$seen" ] || { cat "$WORK/app.log" >&2; echo "$tree" >&2; fail "no main window on the display"; }
[ -d "$WORK/home/Pics" ] || fail "the pictures folder was not made at start"
echo "started under Xvfb: main window shown, pictures folder made"
