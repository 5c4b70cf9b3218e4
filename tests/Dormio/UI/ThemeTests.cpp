/*
 * Checks the theme's colours, spacing and type as a reader and Qt's widgets meet them. Each
 * DynamicColor holds a value per appearance: resolve picks one explicitly, while converting it to
 * QColor takes whichever appearance Theme holds at that moment. Tests that change the appearance
 * do it inside an AppearanceScope or hand it back to the desktop with nullopt. Fonts are pinned by
 * pixel size, weight, face and fallback, install is checked for loading faces, setting the
 * application font and keeping Qt's palette in step, and each real change of appearance must
 * repaint shown widgets and be announced once.
 */
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Kit/Tooltips.h"
#include "KitTest.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QTextLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace dormio {
namespace {

using test::AppearanceScope;

// What a reader sees of the palette in each appearance: text that reads on the page and on a panel, each
// grade of ink fainter than the one before, accents that stand out from the page and from each other, rules
// that show and a wash fainter than a rule, and the brand's colours the same in both.
TEST(Theme, EachAppearanceReadsAndTellsItsColoursApart) {
    // Both appearances run the same checks, and SCOPED_TRACE names the one that failed.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(test::nameOf(appearance));
        // Binds the loop's appearance, so every check below is independent of the one Theme
        // currently holds.
        const auto resolved = [&](const DynamicColor& color) { return color.resolve(appearance); };
        // Each bound is checked on both the page and the panel, since text and marks sit on
        // either.
        for (const QColor ground : {resolved(Theme::paper), resolved(Theme::panel)}) {
            // Each fainter ink gets a lower floor (7, then 4.5, then 2.5), and ink2 must also stay
            // strictly above ink3, so the grades can never collapse into one.
            EXPECT_GE(test::contrast(resolved(Theme::ink), ground), 7);
            EXPECT_GE(test::contrast(resolved(Theme::ink2), ground), 4.5);
            EXPECT_GE(test::contrast(resolved(Theme::ink3), ground), 2.5);
            EXPECT_GT(test::contrast(resolved(Theme::ink2), ground),
                      test::contrast(resolved(Theme::ink3), ground));
            // Accents only need to stand out as marks, so they share the faintest ink's floor of
            // 2.5.
            for (const DynamicColor& accent : {Theme::indigo, Theme::rose, Theme::amber})
                EXPECT_GE(test::contrast(resolved(accent), ground), 2.5);
            // Three ordered levels: a rule just visible (above 1.1), a strong rule above it, and
            // the wash below it.
            EXPECT_GT(test::contrast(resolved(Theme::rule), ground), 1.1);
            EXPECT_GT(test::contrast(resolved(Theme::ruleStrong), ground),
                      test::contrast(resolved(Theme::rule), ground));
            EXPECT_LT(test::contrast(resolved(Theme::wash), ground),
                      test::contrast(resolved(Theme::rule), ground));
        }
        // The accents mark different things on one chart: no two may be mistaken for each other.
        const QColor accents[] = {resolved(Theme::indigo), resolved(Theme::rose), resolved(Theme::amber)};
        // Taking only j greater than i visits each of the three pairs once.
        for (size_t i = 0; i < std::size(accents); ++i)
            for (size_t j = i + 1; j < std::size(accents); ++j) {
                // Hue is a fraction of the circle, so the distance wraps: hues 0.95 and 0.05 are
                // 0.9 apart one way and 0.1 the other, min takes 0.1, and times 360 that is 36
                // degrees, which passes the 20-degree floor.
                const double turn = std::abs(accents[i].hslHueF() - accents[j].hslHueF());
                EXPECT_GE(std::min(turn, 1 - turn) * 360, 20) << "accents " << i << " and " << j;
            }
    }
    // The page turns dark in the dark appearance, and the brand does not follow it.
    EXPECT_LT(Theme::paper.resolve(Appearance::dark).lightnessF(), 0.2);
    // Lightness runs from 0 to 1, so the dark page must sit in the bottom fifth and the light page
    // in the top fifth.
    EXPECT_GT(Theme::paper.resolve(Appearance::light).lightnessF(), 0.8);
    // Brand colours must resolve to the same value whichever appearance is asked for.
    for (const DynamicColor& brand : {Theme::brandIndigo, Theme::brandRose})
        EXPECT_EQ(brand.resolve(Appearance::dark), brand.resolve(Appearance::light));
}

// The QColor conversion reads the appearance at the moment it runs: setting light inside the dark
// scope changes the next conversion at once.
TEST(Theme, ColoursResolveInTheAppearanceOfTheMomentOfDrawing) {
    const AppearanceScope dark(Appearance::dark);
    EXPECT_EQ(QColor(Theme::paper), Theme::paper.resolve(Appearance::dark));
    Theme::setAppearance(Appearance::light);
    EXPECT_EQ(QColor(Theme::paper), Theme::paper.resolve(Appearance::light));
}

// opacity scales the alpha of both resolved values and leaves their colour alone; the tolerance of
// 1/255 is one step of 8-bit alpha.
TEST(Theme, OpacityMultipliesBothAppearances) {
    const DynamicColor faded = Theme::rose.opacity(0.55);
    EXPECT_NEAR(faded.resolve(Appearance::light).alphaF(), 0.55, 1.0 / 255);
    // Halving must give 0.20, so the dark ink3 already carries an alpha of about 0.4 before
    // opacity multiplies it.
    EXPECT_NEAR(Theme::ink3.opacity(0.5).resolve(Appearance::dark).alphaF(), 0.20, 1.0 / 255);
    // rgb() drops alpha, so only the colour is compared, and it must be unchanged by fading.
    EXPECT_EQ(faded.resolve(Appearance::dark).rgb(), Theme::rose.resolve(Appearance::dark).rgb());
}

// The spacing and radius scales are pinned to exact values, so a change to any step fails here.
TEST(Theme, ScalesOfSpaceAndRadius) {
    EXPECT_EQ(
        (std::array{Theme::Space::s, Theme::Space::m, Theme::Space::l, Theme::Space::xl, Theme::Space::xxl}),
        (std::array<qreal, 5>{8, 12, 16, 24, 32}));
    EXPECT_EQ((std::array{Theme::Radius::panel, Theme::Radius::control, Theme::Radius::tag}),
              (std::array<qreal, 3>{10, 6, 4}));
}

// One row of the type scale: the expected size in pixels, the weight (nullopt when the font names
// none) and the design, under a name for failure messages.
struct TypeCase {
    const char* name;
    const Font& font;
    qreal pixels;
    std::optional<QFont::Weight> weight;
    Font::Design design;
};

TEST(Theme, TypeScale) {
    constexpr auto standard = Font::Design::standard;
    constexpr auto mono = Font::Design::monospaced;
    // Fractional sizes such as 11.5 and 12.5 are compared exactly, so Font must keep them rather
    // than round them to whole pixels.
    const TypeCase cases[] = {
        {"title", Theme::Typo::title(), 22, QFont::DemiBold, standard},
        {"lede", Theme::Typo::lede(), 18, QFont::Normal, standard},
        {"body", Theme::Typo::body(), 13, std::nullopt, standard},
        {"bodyStrong", Theme::Typo::bodyStrong(), 13, QFont::Medium, standard},
        {"small", Theme::Typo::small(), 11.5, std::nullopt, standard},
        {"figure", Theme::Typo::figure(), 17, QFont::Medium, mono},
        {"figureSmall", Theme::Typo::figureSmall(), 12.5, QFont::Medium, mono},
        {"time", Theme::Typo::time(), 11.5, QFont::Normal, mono},
        {"kicker", Theme::Typo::kicker(), 10, QFont::Medium, mono},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(c.font.pixels(), c.pixels) << c.name;
        EXPECT_EQ(c.font.weight(), c.weight) << c.name;
        EXPECT_EQ(c.font.design(), c.design) << c.name;
        // A font without a weight leaves the face's default in place rather than naming one.
        EXPECT_EQ(bool(c.font.nearest().resolveMask() & QFont::WeightResolved), c.weight.has_value())
            << c.name;
        // QFontInfo reports the face actually matched, not the one asked for, so a face that
        // failed to load shows up here as another family.
        const QString family = c.design == mono ? "JetBrains Mono" : "Inter";
        EXPECT_EQ(QFontInfo(c.font.nearest()).family(), family) << c.name;
    }
}

// A fractional size is its own size, not the whole pixel Qt would round it to: its text runs between
// the widths of the sizes around it, in proportion, and it draws as wide as it measures.
TEST(Theme, FractionalSizesKeepTheirSize) {
    const QString text = "Slept 7 h 42 m before anything stirred";
    // For 11.5 the fonts are 11, 11.5 and 12 pixels: the 11.5 text must be strictly wider than at
    // 11 and narrower than at 12, and its width and height per pixel must match the 12-pixel
    // font's within 0.05 and 0.02.
    for (const qreal pixels : {9.5, 10.5, 11.5, 12.5}) {
        const Font below(std::floor(pixels)), at(pixels), above(std::ceil(pixels));
        EXPECT_GT(at.width(text), below.width(text)) << pixels;
        EXPECT_LT(at.width(text), above.width(text)) << pixels;
        EXPECT_NEAR(at.width(text) / pixels, above.width(text) / std::ceil(pixels), 0.05) << pixels;
        EXPECT_NEAR(at.height() / pixels, above.height() / std::ceil(pixels), 0.02) << pixels;
    }

    const Font small = Theme::Typo::small();
    // 1000 by 60 device pixels at ratio 2 gives the painter 500 by 30 logical units, enough for
    // the line at baseline 20; halving the rightmost inked column turns it back into logical
    // pixels to compare with the measured width.
    QImage image(1000, 60, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    small.draw(painter, QPointF(0, 20), text);
    painter.end();
    // The rightmost column holding any pixel with alpha above zero marks where the drawn text
    // ends.
    int right = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) right = std::max(right, x);
    EXPECT_NEAR(right / 2.0, small.width(text), 1.5);
}

TEST(Theme, TheMonospacedFaceTakesWhatItLacksFromDejaVu) {
    const Font& time = Theme::Typo::time();
    // The text puts a narrow no-break space before the percent sign, and laying it out in the time
    // font must draw on both JetBrains Mono and DejaVu Sans Mono.
    QTextLayout layout(QStringLiteral("42\u202F%"), time.nearest());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        families << run.rawFont().familyName();
        for (const quint32 glyph : run.glyphIndexes())
            EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString(); // never the missing-glyph box
    }
    EXPECT_TRUE(families.contains("JetBrains Mono")) << families.join(", ").toStdString();
    EXPECT_TRUE(families.contains("DejaVu Sans Mono")) << families.join(", ").toStdString();
}

TEST(Theme, InstallLoadsTheFacesAndFollowsTheDesktop) {
    // install registers all four faces, sets Inter at 13 pixels as the application font, and
    // installs a style whose tooltip frame is one pixel less than the tooltip padding.
    Theme::install(*qApp);
    for (const char* family : {"Inter", "JetBrains Mono", "DejaVu Sans", "DejaVu Sans Mono"})
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family;
    EXPECT_EQ(QApplication::font().family(), "Inter");
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
    EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth), Tooltips::padding - 1)
        << "the application's style draws the tooltips";
    // The offscreen desktop is light; the app's own dark palette must not pass for the desktop's.
    Theme::setAppearance(Appearance::dark);
    // A shown window is needed for a QWindow to send ThemeChange to, the event through which the
    // desktop announces a change; the explicit dark setting must survive it.
    QWidget window;
    window.show();
    QEvent change(QEvent::ThemeChange);
    QApplication::sendEvent(window.windowHandle(), &change);
    QApplication::processEvents();
    EXPECT_EQ(Theme::appearance(), Appearance::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::paper.resolve(Appearance::dark));
    // nullopt drops the app's own choice, so the appearance and Qt's palette come from the desktop
    // again.
    Theme::setAppearance(std::nullopt);
    EXPECT_EQ(Theme::appearance(), Appearance::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::paper.resolve(Appearance::light));
}

// Each role Qt's widgets draw with must carry the matching theme colour resolved for the current
// appearance.
TEST(Theme, QtsPaletteFollowsTheAppearance) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const AppearanceScope scope(appearance);
        const QPalette palette = QApplication::palette();
        const QColor paper = Theme::paper.resolve(appearance);
        EXPECT_EQ(palette.color(QPalette::Window), paper);
        EXPECT_EQ(palette.color(QPalette::Base), Theme::panel.resolve(appearance));
        EXPECT_EQ(palette.color(QPalette::ToolTipBase), Theme::panel.resolve(appearance));
        EXPECT_EQ(palette.color(QPalette::Highlight), Theme::indigo.resolve(appearance));
        EXPECT_EQ(palette.color(QPalette::WindowText), Theme::ink.resolve(appearance));
        EXPECT_EQ(palette.color(QPalette::ToolTipText), Theme::ink.resolve(appearance));
        // Translucent inks reach Qt's widgets laid over the page, so native pieces need no blending.
        EXPECT_TRUE(test::near(palette.color(QPalette::Disabled, QPalette::Text),
                               test::over(Theme::ink3.resolve(appearance), paper), 1));
        // Must be opaque, which is why the comparison above is with ink3 already blended over the
        // paper, within a tolerance of 1.
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text).alpha(), 255);
    }
}

// Counts paint events and keeps the paper colour as converted inside the last one, showing which
// appearance a repaint saw.
class PaintCounter : public QWidget {
public:
    int paints = 0;
    QColor lastPaper;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        lastPaper = Theme::paper;
    }
};

TEST(Theme, AChangeOfAppearanceRepaintsAndIsAnnounced) {
    const AppearanceScope light(Appearance::light);
    // The spy is attached before any change, so it records exactly the announcements that follow.
    QSignalSpy changes(ThemeEvents::instance(), &ThemeEvents::appearanceChanged);
    PaintCounter window;
    window.resize(50, 50);
    window.show();
    QApplication::processEvents();
    const int before = window.paints;

    Theme::setAppearance(Appearance::dark);
    // The repaint is queued rather than done at once, so the event loop has to run before the
    // count can grow.
    QApplication::processEvents();
    EXPECT_GT(window.paints, before);
    EXPECT_EQ(window.lastPaper, QColor(13, 12, 22));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<Appearance>(), Appearance::dark);

    // Setting the appearance already held must neither announce nor repaint, which keeps the spy
    // at one.
    Theme::setAppearance(Appearance::dark); // no change, no announcement
    EXPECT_EQ(changes.size(), 1);
}

} // namespace
} // namespace dormio
