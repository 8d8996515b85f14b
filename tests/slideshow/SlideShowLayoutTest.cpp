#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

#include "common/Error.h"
#include "print/ShowList.h"
#include "slideshow/SlideShowLayout.h"

using namespace snapwell;

TEST(LayoutSlideShow, FromTheScreenSize)
{
    // A 1024 x 768 screen at 15 twips a pixel.
    const SlideShowLayout l = LayoutSlideShow(15360, 11520);
    EXPECT_EQ(l.windowWidth, 14860);
    EXPECT_EQ(l.windowHeight, 10920);
    EXPECT_EQ(l.windowLeft, 250);
    EXPECT_EQ(l.windowTop, 20);
    EXPECT_EQ(l.controlsTop, 10920 - 810);
    EXPECT_EQ(l.label1Left, 14860 - 2580);
    EXPECT_EQ(l.timeDelayLeft, 14860 - 1740);
    EXPECT_EQ(l.label2Left, 14860 - 1140);
    EXPECT_EQ(l.areaWidth, 14500);
    EXPECT_EQ(l.areaHeight, 9870);
    // The area and the controls below it never overlap.
    EXPECT_LT(kSlideAreaOrigin + l.areaHeight, l.controlsTop);

    // A window the window manager resized keeps the same margins.
    const SlideShowLayout resized = LayoutSlideShowWindow(9000, 6000);
    EXPECT_EQ(resized.areaWidth, 9000 - 360);
    EXPECT_EQ(resized.areaHeight, 6000 - 1050);
    EXPECT_EQ(resized.controlsTop, 6000 - 810);
    EXPECT_EQ(resized.label2Left, 9000 - 1140);

    // A 3840-pixel screen gives an area past 32767 twips, kept as it is.
    const SlideShowLayout big = LayoutSlideShow(3840 * 15, 2160 * 15);
    EXPECT_EQ(big.areaWidth, 3840 * 15 - 500 - 360);
}

struct BoxCase {
    const char* what;
    int wPx, hPx;
    int aw, ah;
    double left, top, width, height;
    bool stretch;
};

TEST(ShowPictureBox, WideTallAndSmallCentred)
{
    const BoxCase cases[] = {
        // Natural size, centred in the area.
        {"640x480 small", 640, 480, 11140, 7350, 890, 195, 9600, 7200, false},
        // Wide, then limited by the height.
        {"1500x1000 wide", 1500, 1000, 11140, 7350, 177.5, 120, 11025, 7350, true},
        // Wide and limited by the width.
        {"3000x1000 wide", 3000, 1000, 11140, 7350, 120, 120 + (7350 - 11140 / 3.0) / 2, 11140, 11140 / 3.0, true},
        // Tall: narrower than the area, taller than it.
        {"400x1000 tall", 400, 1000, 11140, 7350, 120 + (11140 - 7350 * 0.4) / 2, 120, 7350 * 0.4, 7350, true},
        // The 4:3 ratio at or above the area width is shown like any other wide picture.
        {"1280x960 wide 4:3", 1280, 960, 11140, 7350, 790, 120, 9800, 7350, true},
        // Exactly the area's size: wide case, fills it.
        {"area-sized", 740, 490, 11100, 7350, 120, 120, 11100, 7350, true},
        // One pixel narrower than the area and as tall: tall case, natural size.
        {"tall at the limit", 739, 490, 11100, 7350, 127.5, 120, 11085, 7350, true},
    };
    for (const auto& c : cases) {
        const SlidePictureBox b = ShowPictureBox(PixelsToTwips(c.wPx, 15), PixelsToTwips(c.hPx, 15), c.aw, c.ah);
        EXPECT_NEAR(b.left, c.left, 1e-6) << c.what;
        EXPECT_NEAR(b.top, c.top, 1e-6) << c.what;
        EXPECT_NEAR(b.width, c.width, 1e-6) << c.what;
        EXPECT_NEAR(b.height, c.height, 1e-6) << c.what;
        EXPECT_EQ(b.stretch, c.stretch) << c.what;
        // Never enlarged, always inside the area.
        EXPECT_LE(b.width, c.wPx * 15 + 1e-6) << c.what;
        EXPECT_LE(b.left + b.width, c.aw + kSlideAreaOrigin + 1e-6) << c.what;
        EXPECT_LE(b.top + b.height, c.ah + kSlideAreaOrigin + 1e-6) << c.what;
    }
}

TEST(ShowPictureBox, UnknownSizeIsAnArithmeticError)
{
    const struct {
        double w, h;
        int number;
    } cases[] = {{0, 0, 6}, {100, 0, 11}};
    for (const auto& c : cases) {
        try {
            ShowPictureBox(c.w, c.h, 11140, 7350);
            ADD_FAILURE() << "no error for " << c.w << "x" << c.h;
        } catch (const ErrorException& e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
}

TEST(PixelsToTwips, NearestHalvesToEven)
{
    EXPECT_EQ(PixelsToTwips(640, 15), 9600);
    EXPECT_EQ(PixelsToTwips(1, 14.5), 14);  // 14.5 -> 14
    EXPECT_EQ(PixelsToTwips(3, 12.5), 38);  // 37.5 -> 38
    EXPECT_EQ(PixelsToTwips(1, 12.4), 12);
}

// Numbers use the decimal point of de_DE.UTF-8 (a comma) while it lives;
// the locale is built into a temporary folder when the system lacks it.
class GermanNumbers {
public:
    GermanNumbers()
    {
        m_before = std::setlocale(LC_NUMERIC, nullptr);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            return;
        char dir[] = "/tmp/snapwell-locale-XXXXXX";
        if (!::mkdtemp(dir))
            return;
        m_dir = dir;
        const std::string made = m_dir + "/de_DE.UTF-8";
        const std::string command = "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1)
            return;
        const char* path = std::getenv("LOCPATH");
        m_locpath = path ? std::optional<std::string>(path) : std::nullopt;
        ::setenv("LOCPATH", m_dir.c_str(), 1);
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~GermanNumbers()
    {
        std::setlocale(LC_NUMERIC, m_before.c_str());
        if (m_locpath)
            ::setenv("LOCPATH", m_locpath->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        if (!m_dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_dir, ignored);
        }
    }
    static std::string DecimalPoint() { return std::localeconv()->decimal_point; }

private:
    std::string m_dir;  // the generated locale, when one was needed
    std::string m_before;
    std::optional<std::string> m_locpath;
};

TEST(DelayText, NumbersDefaultAndStopWhateverTheLocale)
{
    const struct {
        const char* text;
        double delay;
        bool stop;
    } cases[] = {
        {"4", 4, false},    {"2.5", 2.5, false}, {" 3 ", 3, false}, {"0", 0, false},    {"-2", -2, false},
        {"-1", -1, true},   {"-1.0", -1, true},  {"", 4, false},    {"abc", 4, false},  {"2,5", 2.5, false},
        {"0,3", 0.3, false}, {"-1,0", -1, true}, {"1,2.3", 4, false}, {"1e3", 4, false}, {"-", 4, false},
        {".", 4, false},    {"--1", 4, false},   {"+.5", 0.5, false}, {"+-1", 4, false}, {"1-", 4, false},
    };
    auto check = [&] {
        for (const auto& c : cases) {
            EXPECT_DOUBLE_EQ(DelayOrDefault(c.text), c.delay) << '"' << c.text << '"';
            EXPECT_EQ(IsStopValue(c.text), c.stop) << '"' << c.text << '"';
        }
    };
    {
        SCOPED_TRACE("C numbers");
        ASSERT_EQ(GermanNumbers::DecimalPoint(), ".");
        check();
    }
    SCOPED_TRACE("German numbers");
    const GermanNumbers german;
    // The run really reads numbers the German way.
    ASSERT_EQ(GermanNumbers::DecimalPoint(), ",");
    ASSERT_EQ(std::strtod("2.5", nullptr), 2.0);
    check();
}

TEST(BuildShowList, PatternGroupsInNameOrderEachFileOnceAndCapped)
{
    // Names in the order a Linux directory returns them (hash order).
    const std::vector<std::string> dir = {"b.gif", "x.jpeg", "c.JpG", "z.bmp", "notes.txt", "a.jpg", "d.jpe",
                                          "e.png", "A.JPEG", "B.jpg", "a.gif"};
    EXPECT_EQ(BuildShowList(dir), (std::vector<std::string>{"a.jpg", "B.jpg", "c.JpG", "A.JPEG", "x.jpeg", "a.gif",
                                                            "b.gif", "z.bmp"}));
    // Phones' and cameras' pictures after the others, each kind in name order.
    EXPECT_EQ(BuildShowList({"IMG_2.CR3", "b.avif", "IMG_2.JPG", "a.HEIC", "IMG_1.cr3", "c.heif", "d.nef", "e.dng",
                             "f.png", "g.tif", "h.raf", "i.arw", "j.orf", "k.rw2", "l.cr2", "Z.heic"}),
              (std::vector<std::string>{"IMG_2.JPG", "a.HEIC", "Z.heic", "c.heif", "b.avif", "e.dng", "l.cr2",
                                        "IMG_1.cr3", "IMG_2.CR3", "d.nef", "i.arw", "j.orf", "k.rw2", "h.raf"}));
    // Names equal but for case: capitals first, the same whatever the listing's order.
    EXPECT_EQ(BuildShowList({"img.jpg", "IMG.JPG", "Img.jpg"}),
              (std::vector<std::string>{"IMG.JPG", "Img.jpg", "img.jpg"}));

    // More than 250: the cap takes the first names of the ordered groups,
    // not whichever the directory happened to return first.
    std::vector<std::string> many;
    for (int i = 299; i >= 0; --i)
        many.push_back("p" + std::to_string(1000 + (i * 7919) % 300) + (i % 2 ? ".gif" : ".jpg"));
    const auto list = BuildShowList(many);
    ASSERT_EQ(list.size(), kShowListLimit);
    std::vector<std::string> jpgs, gifs;
    for (const auto& n : many)
        (n.ends_with(".jpg") ? jpgs : gifs).push_back(n);
    std::sort(jpgs.begin(), jpgs.end());
    std::sort(gifs.begin(), gifs.end());
    std::vector<std::string> expected = jpgs;
    expected.insert(expected.end(), gifs.begin(), gifs.begin() + (kShowListLimit - jpgs.size()));
    EXPECT_EQ(list, expected);
}
