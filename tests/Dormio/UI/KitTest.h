#pragma once

// What the kit's tests share: a fixed appearance and a clock moved by hand for the length of a test, the
// cases a looping animation must start and stop in, widgets rendered off screen at a device pixel ratio,
// colour probes and contrast, the pixels a shown widget shows, and the gallery of PNGs a person can look at.

#include "Dormio/UI/Kit/AnimationClock.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace dormio::test {

// Forces an appearance for the length of a scope.
class AppearanceScope {
public:
    explicit AppearanceScope(Appearance appearance) { Theme::setAppearance(appearance); }
    ~AppearanceScope() { Theme::setAppearance(std::nullopt); }
    AppearanceScope(const AppearanceScope&) = delete;
    AppearanceScope& operator=(const AppearanceScope&) = delete;
};

// The UI's animation clock in another mode for the length of a scope.
class ClockMode {
public:
    explicit ClockMode(AnimationClock::Mode mode) { AnimationClock::shared().setMode(mode); }
    ~ClockMode() { AnimationClock::shared().setMode(AnimationClock::Mode::running); }
    ClockMode(const ClockMode&) = delete;
    ClockMode& operator=(const ClockMode&) = delete;
};

// Time moves only when the test moves it.
class SteppedClock : ClockMode {
public:
    SteppedClock() : ClockMode(AnimationClock::Mode::stepped) {}
    void advance(std::chrono::milliseconds time) const { AnimationClock::shared().advance(time); }
};

// Every animation shows its end at once.
class InstantClock : ClockMode {
public:
    InstantClock() : ClockMode(AnimationClock::Mode::instant) {}
};

// A looping animation (a live dot's pulse, a trace's scan) as its view asks for it, under Reduce Motion or
// not, on the snapshots' instant clock or the running one: it loops only when asked, with motion, running.
struct LoopCase {
    bool asked;
    bool reduceMotion;
    bool instant;
    bool loops;
};

// Runs `check` once for each way a loop may be asked for, under that case's Reduce Motion and clock.
template <typename Check> void eachLoopCase(Check check) {
    for (const LoopCase& c : {LoopCase{true, false, false, true}, LoopCase{false, false, false, false},
                              LoopCase{true, true, false, false}, LoopCase{true, false, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "asked " << c.asked << ", reduce motion " << c.reduceMotion
                                          << ", instant clock " << c.instant);
        Motion::setReduceMotion(c.reduceMotion);
        std::optional<InstantClock> instant;
        if (c.instant) instant.emplace();
        check(c);
    }
    Motion::setReduceMotion(std::nullopt);
}

// The ways a shown widget goes out of sight, and comes back: its window hidden or minimised, or itself
// hidden. A loop in it must stop while it is out of sight.
struct OutOfSight {
    const char* what;
    std::function<void()> away;
    std::function<void()> back;
};
inline std::vector<OutOfSight> waysOutOfSight(QWidget& window, QWidget& widget) {
    return {
        {"window hidden", [&] { window.hide(); }, [&] { window.show(); }},
        {"window minimised", [&] { window.showMinimized(); }, [&] { window.showNormal(); }},
        {"widget hidden", [&] { widget.hide(); }, [&] { widget.show(); }},
    };
}

inline const char* nameOf(Appearance appearance) {
    return appearance == Appearance::dark ? "dark" : "light";
}

// The pointer entering or leaving a widget, as Qt tells it.
inline void enter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &event);
}
inline void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The widget at its size hint (or its current size when it has one), drawn over `ground` at `ratio`.
inline QImage render(QWidget& widget, qreal ratio = 1, const QColor& ground = Qt::transparent) {
    widget.ensurePolished();
    if (!widget.testAttribute(Qt::WA_Resized)) widget.resize(widget.sizeHint());
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// `width` wide, at the height the widget asks for at that width, or its hinted height when it asks none.
inline void resizeToWidth(QWidget& widget, int width) {
    const int height = widget.heightForWidth(width);
    widget.resize(width, height > 0 ? height : widget.sizeHint().height());
}

// The colour at a point in logical pixels, sampled at the image's own ratio.
inline QColor probe(const QImage& image, qreal x, qreal y) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(x * ratio), int(y * ratio));
}

// A colour laid over another, as the painter composes it.
inline QColor over(const QColor& top, const QColor& bottom) {
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The contrast ratio a reader meets (1 to 21, as the web's accessibility guidelines measure it) between a
// colour laid over a ground and the ground itself.
inline double contrast(const QColor& top, const QColor& ground) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double a = luminance(over(top, ground)), b = luminance(ground);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The pixels a widget shows, with its children (a cross-fade's picture among them), as the window draws it
// once its layouts have settled.
inline QImage shownImage(QWidget& widget) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `area` (the whole image by default) stand out from the paper.
inline int inked(const QImage& image, const QColor& paper, std::optional<QRect> area = std::nullopt) {
    int count = 0;
    const QRect within = area.value_or(image.rect()) & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) +
                         std::abs(c.blue() - paper.blue()) >
                     24;
        }
    return count;
}

// Colours equal within `tolerance` per channel (0 to 255), for antialiased and composed pixels.
inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The first width, from that of `phrase` to the whole text's, at which the wrapping `label` splits `phrase`
// across two lines; none when it stands whole on one line at every width.
inline std::optional<int> widthSplitting(Label& label, const QString& phrase) {
    const int widest = int(std::ceil(label.textFont().width(label.text())));
    for (int width = int(std::ceil(label.textFont().width(phrase))); width <= widest; ++width) {
        label.resize(width, label.heightForWidth(width));
        const QStringList lines = label.shownLines();
        if (std::none_of(lines.begin(), lines.end(),
                         [&](const QString& line) { return line.contains(phrase); }))
            return width;
    }
    return std::nullopt;
}

// Writes a PNG under the build folder's gallery/ for a person to open and look at.
inline bool writeGallery(const QImage& image, const QString& name) {
    const QDir folder(QStringLiteral(DORMIO_GALLERY_DIR));
    if (!folder.exists() && !QDir().mkpath(folder.path())) return false;
    return image.save(folder.filePath(name + QStringLiteral(".png")));
}

} // namespace dormio::test
