#!/usr/bin/python3
"""A disk that lies, for the import's tests.

Mounts a FUSE file system at MOUNT that passes every call through to the
folder BACKING, except that on every Nth regular file created it stores one
byte wrong (the byte at OFFSET is flipped on its way to BACKING) while the
writer is told all went well. The kernel keeps the bytes it was given in its
page cache (no direct I/O, and each open keeps the cache), so a file read
straight after it was written looks right; only a read from the "device"
(after the cache was dropped) sees the wrong byte.

MODE "full" (default "spoil") plays a disk that fills up: from the Nth
regular file created on, it takes every write (the writer and the kernel's
cache see them go well) but stores nothing, and the sync of such a file
reports ENOSPC, as a disk does whose space ran out before the cached data
reached it (a network share, a thin volume). OFFSET is unused then.

Usage: lying_disk.py BACKING MOUNT EVERY_NTH OFFSET [MODE]
Runs in the foreground until unmounted (or SIGTERM); the file
BACKING/../lying-disk.log names, one a line, the backing files it spoiled
(in "full" mode: the files it never stored).
"""
import errno
import os
import signal
import sys
import threading

import fusepy as fuse  # Debian's python3-fusepy


class LyingDisk(fuse.Operations):
    use_ns = True  # times in nanoseconds, as the program keeps them

    def __init__(self, root, every, offset, log, full=False):
        self.root = root
        self.every = every
        self.offset = offset
        self.log = log
        self.full = full
        self.mutex = threading.Lock()
        self.created = 0
        self.spoiled = set()  # descriptors of files whose byte OFFSET goes wrong
        self.unstored = {}  # "full": path -> size written, of the files it takes and never stores

    def _p(self, path):
        return self.root + path

    # Files and folders.
    def getattr(self, path, fh=None):
        st = os.lstat(self._p(path)) if path else os.fstat(fh.fh)
        out = {k: getattr(st, k) for k in ('st_mode', 'st_nlink', 'st_uid', 'st_gid', 'st_size', 'st_ino')}
        out['st_atime'] = st.st_atime_ns
        out['st_mtime'] = st.st_mtime_ns
        out['st_ctime'] = st.st_ctime_ns
        with self.mutex:
            if path in self.unstored:  # the size the writer was told of
                out['st_size'] = self.unstored[path]
        return out

    def readdir(self, path, fh):
        return ['.', '..'] + os.listdir(self._p(path))

    def access(self, path, amode):
        if not os.access(self._p(path), amode):
            raise fuse.FuseOSError(errno.EACCES)

    def mkdir(self, path, mode):
        os.mkdir(self._p(path), mode)

    def rmdir(self, path):
        os.rmdir(self._p(path))

    def unlink(self, path):
        os.unlink(self._p(path))
        with self.mutex:
            self.unstored.pop(path, None)

    def rename(self, old, new):
        os.rename(self._p(old), self._p(new))
        with self.mutex:
            if old in self.unstored:
                self.unstored[new] = self.unstored.pop(old)

    def link(self, target, source):
        os.link(self._p(source), self._p(target))

    def symlink(self, target, source):
        os.symlink(source, self._p(target))

    def readlink(self, path):
        return os.readlink(self._p(path))

    def chmod(self, path, mode):
        os.chmod(self._p(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self._p(path), uid, gid)

    def utimens(self, path, times=None):
        if times is None:
            os.utime(self._p(path))
        else:
            os.utime(self._p(path), ns=times)

    def truncate(self, path, length, fh=None):
        if fh is not None:
            os.ftruncate(fh.fh, length)
        else:
            os.truncate(self._p(path), length)

    def statfs(self, path):
        st = os.statvfs(self._p(path))
        return {k: getattr(st, k) for k in ('f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail', 'f_ffree',
                                            'f_files', 'f_flag', 'f_frsize', 'f_namemax')}

    # Open files: the kernel keeps its cache across opens.
    def open(self, path, fi):
        fi.fh = os.open(self._p(path), fi.flags & ~os.O_CREAT)
        fi.keep_cache = 1
        fi.direct_io = 0
        return 0

    def create(self, path, mode, fi):
        fd = os.open(self._p(path), fi.flags | os.O_CREAT, mode)
        fi.fh = fd
        fi.keep_cache = 1
        fi.direct_io = 0
        with self.mutex:
            self.created += 1
            if self.full and self.created >= self.every:
                self.unstored[path] = 0
                with open(self.log, 'a') as log:
                    log.write(path + '\n')
            elif not self.full and self.created % self.every == 0:
                self.spoiled.add(fd)
                with open(self.log, 'a') as log:
                    log.write(path + '\n')
        return 0

    def read(self, path, size, offset, fi):
        return os.pread(fi.fh, size, offset)

    def write(self, path, data, offset, fi):
        with self.mutex:
            if path in self.unstored:
                self.unstored[path] = max(self.unstored[path], offset + len(data))
                return len(data)
        if fi.fh in self.spoiled and offset <= self.offset < offset + len(data):
            at = self.offset - offset
            data = data[:at] + bytes([data[at] ^ 0x5A]) + data[at + 1:]
        return os.pwrite(fi.fh, data, offset)

    def flush(self, path, fi):
        return 0

    def fsync(self, path, datasync, fi):
        with self.mutex:
            unstored = path in self.unstored
        if unstored:
            raise fuse.FuseOSError(errno.ENOSPC)
        os.fdatasync(fi.fh) if datasync else os.fsync(fi.fh)
        return 0

    def release(self, path, fi):
        with self.mutex:
            self.spoiled.discard(fi.fh)
        os.close(fi.fh)
        return 0


def main():
    backing, mount, every, offset = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    full = len(sys.argv) > 5 and sys.argv[5] == 'full'
    log = os.path.join(os.path.dirname(os.path.abspath(backing)), 'lying-disk.log')
    open(log, 'w').close()
    signal.signal(signal.SIGTERM, lambda *_: fuse.fuse_exit())
    fuse.FUSE(LyingDisk(os.path.abspath(backing), every, offset, log, full), mount, raw_fi=True, foreground=True, nothreads=True, fsname='lyingdisk', default_permissions=True)


if __name__ == '__main__':
    main()
