#pragma once

// The app's design constants: colours that follow the light or dark appearance, the type scale, spacing
// and corner radii, and (in Motion.h) its motion. One point of a design is one device-independent pixel.

#include "Dormio/UI/Kit/Font.h"
#include "Dormio/UI/Kit/Motion.h"

#include <QColor>
#include <QMargins>
#include <QObject>
#include <cstdint>
#include <optional>

class QApplication;
class QWidget;

namespace dormio {

enum class Appearance { light, dark };

// A colour with one value per appearance, resolved when it is drawn, so that a change of appearance
// needs nothing re-created.
struct DynamicColor {
    uint32_t light = 0; // 0xRRGGBB; the top byte is not used
    uint32_t dark = 0;
    double lightAlpha = 1;
    double darkAlpha = 1;

    QColor resolve(Appearance appearance) const;
    operator QColor() const; // in the app's current appearance

    // The same colour with both opacities multiplied by `factor`.
    constexpr DynamicColor opacity(double factor) const {
        return {light, dark, lightAlpha * factor, darkAlpha * factor};
    }
    bool operator==(const DynamicColor&) const = default;
};

namespace Color {
constexpr DynamicColor dynamic(uint32_t light, uint32_t dark, double lightAlpha = 1, double darkAlpha = 1) {
    return DynamicColor{light, dark, lightAlpha, darkAlpha};
}
} // namespace Color

// Tells the widgets that draw with cached pictures when the appearance changes.
class ThemeEvents : public QObject {
    Q_OBJECT
public:
    static ThemeEvents* instance();
signals:
    void appearanceChanged(Appearance appearance);
};

namespace Theme {

inline constexpr DynamicColor paper = Color::dynamic(0xF5F3EF, 0x0D0C16);
inline constexpr DynamicColor panel = Color::dynamic(0xFCFBF8, 0x16142A);
inline constexpr DynamicColor ink = Color::dynamic(0x1B1830, 0xECE9F5);
inline constexpr DynamicColor ink2 = Color::dynamic(0x1B1830, 0xECE9F5, 0.64, 0.64);
inline constexpr DynamicColor ink3 = Color::dynamic(0x1B1830, 0xECE9F5, 0.42, 0.40);
inline constexpr DynamicColor rule = Color::dynamic(0x1B1830, 0xECE9F5, 0.12, 0.11);
inline constexpr DynamicColor ruleStrong = Color::dynamic(0x1B1830, 0xECE9F5, 0.24, 0.22);
inline constexpr DynamicColor wash = Color::dynamic(0x1B1830, 0xECE9F5, 0.045, 0.055);
inline constexpr DynamicColor indigo = Color::dynamic(0x3A1C71, 0x7A5FD0);
inline constexpr DynamicColor rose = Color::dynamic(0xC9606B, 0xE7838C);
inline constexpr DynamicColor amber = Color::dynamic(0xB98330, 0xD9A955);
// The brand colours stay the same in both appearances.
inline constexpr DynamicColor brandIndigo = Color::dynamic(0x3A1C71, 0x3A1C71);
inline constexpr DynamicColor brandRose = Color::dynamic(0xD76D77, 0xD76D77);
inline constexpr DynamicColor white = Color::dynamic(0xFFFFFF, 0xFFFFFF);

// The ring round what has the keyboard's focus: a line of this colour and width inside the control's edge.
// The accent at full strength reads at 3 : 1 at least on the paper and the card in either appearance (3.7 : 1
// on the dark card), as a focus indicator must; softened it fell to 2.2 : 1 in dark.
namespace Ring {
inline constexpr DynamicColor color = indigo;
inline constexpr qreal width = 1.5;
} // namespace Ring

// The appearance the app draws in: the one a developer mode or a test forced, else the desktop's.
Appearance appearance();
// Forces an appearance, or with nothing follows the desktop again. A change repaints every widget,
// drops cached drawings and hands Qt's own widgets the matching palette.
void setAppearance(std::optional<Appearance> forced);
// At start-up: loads and checks the faces, hands Qt's own widgets the body font, the tooltips' look and the
// appearance's palette, and follows the desktop's palette from then on.
void install(QApplication& application);

// Whether a widget draws in the active colours: its window has the focus, or it is the one window drawn as
// active whatever its focus (the scripted demo's, while another application is in front).
bool drawsAsActive(const QWidget& widget);
// From now on `window` draws as active; it repaints at once. Every other window keeps its own answer.
void drawAsActive(QWidget* window);

// The type every view sets its text in: the system face (Inter, or JetBrains Mono for the monospaced design)
// at a size in pixels, with a weight (none: the face's own default) and for a few a letter tracking. Each is
// made on first use and kept.
namespace Typo {
// The scale every page shares.
const Font& title();       // 22 semibold
const Font& lede();        // 18 regular
const Font& body();        // 13
const Font& bodyStrong();  // 13 medium
const Font& small();       // 11.5
const Font& figure();      // 17 medium monospaced
const Font& figureSmall(); // 12.5 medium monospaced
const Font& time();        // 11.5 regular monospaced
const Font& kicker();      // 10 medium monospaced

// The rest of the app's type, each named for what it sets.
const Font& heading();          // 13 semibold: the menu bar window's title
const Font& control();          // 12 medium: a small button, a tab, a picker's segment, a pill
const Font& controlProminent(); // 12.5 medium: a small filled button
const Font& symbol();           // 12 semibold: the toast's symbol beside its text
const Font& sectionLabel();     // 11 semibold: the heading of a group of sidebar rows
const Font& figureLarge();      // 34 medium monospaced: the battery's charge
const Font& figureCompact();    // 12 medium monospaced: how long a holder held on
const Font& figureMini();       // 11.5 medium monospaced: a key cap, an app's share of the energy
const Font& summary();          // 12 regular monospaced: the menu bar's line of a night's figures
const Font& timeStrong();       // 11.5 semibold monospaced: the time under the trace's cursor
const Font& detail();           // 11 regular monospaced: a duration, a reading or a date beside a row
const Font& detailStrong();     // 11 medium monospaced: the moments log's own button
const Font& detailBold();       // 11 semibold monospaced: a count on a badge, a tall row's chosen date
const Font& note();             // 10.5 regular monospaced: a section's note, a raw record, a footnote
const Font& caps();             // 10 medium monospaced, tracked 0.6: a state's name in capitals
const Font& fine();             // 10 regular monospaced: the holder under the cursor, a system holder's word
const Font& caption();          // 9.5 regular monospaced: hours on rulers and charts, a short row's date
const Font& captionStrong();    // 9.5 medium monospaced: the trace's lane names
const Font& captionBold();      // 9.5 semibold monospaced: a short row's chosen date
const Font& legend();           // 9.5 medium monospaced, tracked 0.5: a legend's keys in capitals
const Font& captionSmall();     // 9 regular monospaced: a chart's smallest labels
const Font& captionTiny();      // 8.5 medium monospaced: a chart's zone names and captions
} // namespace Typo

// The spacing scale: `s` to `xxl` set a page's blocks apart, the steps below `s` the parts of one component
// (the words of a line, the two lines of a cell, a mark and its text); `sm` and `ms` are the half steps on
// either side of `s`.
namespace Space {
inline constexpr qreal hair = 1;
inline constexpr qreal xxs = 2;
inline constexpr qreal xs = 4;
inline constexpr qreal sm = 6;
inline constexpr qreal s = 8;
inline constexpr qreal ms = 10;
inline constexpr qreal m = 12;
inline constexpr qreal l = 16;
inline constexpr qreal xl = 24;
inline constexpr qreal xxl = 32;

// Margins of whole pixels for Qt's layouts: on each side as given, or `sides` left and right and `ends`
// above and below.
constexpr QMargins margins(qreal left, qreal top, qreal right, qreal bottom) {
    return {int(left), int(top), int(right), int(bottom)};
}
constexpr QMargins margins(qreal sides, qreal ends) {
    return margins(sides, ends, sides, ends);
}
} // namespace Space

namespace Radius {
inline constexpr qreal panel = 10;
inline constexpr qreal control = 6;
inline constexpr qreal tag = 4;
} // namespace Radius

} // namespace Theme

} // namespace dormio
