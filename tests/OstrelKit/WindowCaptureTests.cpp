// Which windows a frame shows, in which order, and how the region fills the frame.
#include "OstrelKit/Capture/WindowCapture.h"
#include "RecorderFixture.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <gtest/gtest.h>

namespace dormio::test {
namespace {

TEST_F(RecorderTest, WindowsStackMainThenUtilityThenPopupsAndOnlyThoseOnScreenInTheRegionCount) {
    // Made first, so that only its layer puts it on top; shown last, as showing a window closes popups.
    QWidget& popup = show(QRect(10, 10, 20, 20), Qt::yellow, Qt::Popup);
    popup.hide();
    QWidget& utility = show(QRect(10, 10, 40, 40), Qt::green, Qt::Tool);
    QWidget& main = show(QRect(0, 0, 100, 100), Qt::white);
    QWidget& sheet = show(QRect(20, 0, 60, 40), Qt::gray, Qt::Dialog);
    show(QRect(300, 300, 50, 50));                  // outside the region
    show(QRect(0, 0, 50, 50)).hide();               // hidden
    show(QRect(0, 0, 50, 50)).showMinimized();      // minimised
    QWidget& drawnOnly = show(QRect(0, 0, 50, 50)); // never on screen, only drawn
    drawnOnly.hide();
    drawnOnly.setAttribute(Qt::WA_DontShowOnScreen);
    drawnOnly.show();
    popup.show();

    EXPECT_EQ(WindowCapture::windowsIn(QRect(0, 0, 200, 200)),
              (QList<QWidget*>{&main, &sheet, &utility, &popup}));
}

TEST_F(RecorderTest, AFrameShowsTheRegionStretchedToItsSizeOverTheBackdrop) {
    QWidget& window = show(QRect(100, 100, 100, 100), Qt::red);
    // A region twice as wide as the frame's shape: the window fills the frame's left half, top to bottom.
    QImage frame(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
    WindowCapture::compose(frame, QRect(100, 100, 200, 100), {Qt::blue}, {&window}, frame.rect());
    EXPECT_EQ(frame.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(frame.pixelColor(47, 97), QColor(Qt::red));
    EXPECT_EQ(frame.pixelColor(53, 97), QColor(Qt::blue));
    EXPECT_EQ(frame.pixelColor(97, 2), QColor(Qt::blue));

    // At twice the points the window is drawn at twice its pixels, and no backdrop leaves black.
    QImage sharp(QSize(400, 200), QImage::Format_ARGB32_Premultiplied);
    WindowCapture::compose(sharp, QRect(100, 100, 200, 100), {}, {&window}, sharp.rect());
    EXPECT_EQ(sharp.pixelColor(197, 197), QColor(Qt::red));
    EXPECT_EQ(sharp.pixelColor(203, 197), QColor(Qt::black));
}

// A thin line over two panes, as a splitter's handle is: a wide part of which only a 1-point strip shows.
TEST_F(RecorderTest, AFrameShowsOnlyWhatAMaskLeavesAndWhatLiesUnderTranslucentParts) {
    QWidget& window = show(QRect(0, 0, 120, 60), Qt::white);
    auto* pane = new Swatch(Qt::gray, QRect(60, 0, 60, 60), &window);
    auto* handle = new Swatch(Qt::red, QRect(58, 0, 5, 60), &window);
    handle->setMask(QRegion(2, 0, 1, 60));
    // A round window over it, transparent outside its disc.
    Swatch& round = static_cast<Swatch&>(show(QRect(0, 0, 40, 40), Qt::green, Qt::Tool));
    round.setMask(QRegion(0, 0, 40, 40, QRegion::Ellipse));
    for (QWidget* part : {static_cast<QWidget*>(pane), static_cast<QWidget*>(handle)})
        part->show();
    QApplication::processEvents();

    for (const QSize pixels : {QSize(120, 60), QSize(100, 50)}) {
        SCOPED_TRACE(::testing::Message() << pixels.width() << " pixels");
        QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
        WindowCapture::compose(frame, QRect(0, 0, 120, 60), {Qt::blue}, {&window, &round}, frame.rect());
        const qreal scale = pixels.width() / 120.0;
        int red = 0;
        for (int x = 0; x < frame.width(); ++x)
            red += frame.pixelColor(x, frame.height() - 5) == QColor(Qt::red);
        EXPECT_EQ(red, 1) << "the handle's strip alone";
        EXPECT_EQ(frame.pixelColor(int(57 * scale), frame.height() - 5), QColor(Qt::white));
        EXPECT_EQ(frame.pixelColor(int(64 * scale), frame.height() - 5), QColor(Qt::gray));
        EXPECT_EQ(frame.pixelColor(int(20 * scale), int(20 * scale)), QColor(Qt::green));
        EXPECT_EQ(frame.pixelColor(1, 1), QColor(Qt::white)) << "the main window beside the disc";
    }
}

// A part fading in is drawn by Qt's effect from a picture of it: at a scale that is not whole it still stands
// where it is on screen, whole, at its opacity.
TEST_F(RecorderTest, APartSeenThroughAFadeStandsWhereItIsWhole) {
    QWidget& window = show(QRect(0, 0, 300, 200), Qt::white);
    auto* part = new Swatch(Qt::blue, QRect(150, 50, 120, 100), &window);
    auto* fade = new QGraphicsOpacityEffect;
    fade->setOpacity(0.5);
    part->setGraphicsEffect(fade);
    part->show();
    QApplication::processEvents();
    const QColor half(127, 127, 255);
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <=
               6;
    };
    for (const QSize pixels : {QSize(250, 166), QSize(300, 200), QSize(600, 400)}) {
        SCOPED_TRACE(::testing::Message() << pixels.width() << " pixels");
        QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
        WindowCapture::compose(frame, QRect(0, 0, 300, 200), {Qt::black}, {&window}, frame.rect());
        const qreal scale = pixels.width() / 300.0;
        const auto at = [&](qreal x, qreal y) { return frame.pixelColor(int(x * scale), int(y * scale)); };
        EXPECT_TRUE(near(at(155, 55), half)) << "its top left corner";
        EXPECT_TRUE(near(at(265, 145), half)) << "its bottom right corner";
        EXPECT_EQ(at(145, 100), QColor(Qt::white)) << "left of it";
        EXPECT_EQ(at(275, 100), QColor(Qt::white)) << "right of it";
    }
}

} // namespace
} // namespace dormio::test
