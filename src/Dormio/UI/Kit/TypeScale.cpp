/*
 * Defines each face of the type scale as a function that returns a function-local static Font.
 * Each Font is built on the first call and shared by reference afterwards, so a caller may keep
 * the returned reference. Every face gives a size. Most also give a weight, and the monospaced
 * design marks the figure, time, summary, detail, note, fine, caption and legend faces. Only caps
 * and legend pass a fourth argument after the design.
 */
#include "Dormio/UI/Kit/Theme.h"

// The type scale's fonts, in the order Theme.h lists them. `body` and `small` carry no weight, so the face's
// own default applies.

namespace dormio::Theme::Typo {

namespace {
// A short alias for the design argument that most of the faces below repeat.
constexpr auto mono = Font::Design::monospaced;
} // namespace

const Font& title() {
    // The largest face outside the figures.
    static const Font font(22, QFont::DemiBold);
    return font;
}
const Font& lede() {
    static const Font font(18, QFont::Normal);
    return font;
}
const Font& body() {
    // Toggle's title and the actogram rows' figures both use this face, so changing it resizes
    // both.
    static const Font font(13);
    return font;
}
const Font& bodyStrong() {
    static const Font font(13, QFont::Medium);
    return font;
}
const Font& small() {
    // Tooltips take the nearest() of this face. The battery page's advice text uses it too.
    static const Font font(11.5);
    return font;
}
const Font& figure() {
    static const Font font(17, QFont::Medium, mono);
    return font;
}
const Font& figureSmall() {
    static const Font font(12.5, QFont::Medium, mono);
    return font;
}
const Font& time() {
    static const Font font(11.5, QFont::Normal, mono);
    return font;
}
const Font& kicker() {
    static const Font font(10, QFont::Medium, mono);
    return font;
}
const Font& heading() {
    // The same size as body and bodyStrong; only the weight differs.
    static const Font font(13, QFont::DemiBold);
    return font;
}
const Font& control() {
    static const Font font(12, QFont::Medium);
    return font;
}
const Font& controlProminent() {
    static const Font font(12.5, QFont::Medium);
    return font;
}
const Font& symbol() {
    static const Font font(12, QFont::DemiBold);
    return font;
}
const Font& sectionLabel() {
    static const Font font(11, QFont::DemiBold);
    return font;
}
const Font& figureLarge() {
    // The largest size in the scale, used for the battery page's percentage.
    static const Font font(34, QFont::Medium, mono);
    return font;
}
const Font& figureCompact() {
    static const Font font(12, QFont::Medium, mono);
    return font;
}
const Font& figureMini() {
    static const Font font(11.5, QFont::Medium, mono);
    return font;
}
const Font& summary() {
    static const Font font(12, QFont::Normal, mono);
    return font;
}
const Font& timeStrong() {
    static const Font font(11.5, QFont::DemiBold, mono);
    return font;
}
const Font& detail() {
    static const Font font(11, QFont::Normal, mono);
    return font;
}
const Font& detailStrong() {
    static const Font font(11, QFont::Medium, mono);
    return font;
}
const Font& detailBold() {
    static const Font font(11, QFont::DemiBold, mono);
    return font;
}
const Font& note() {
    static const Font font(10.5, QFont::Normal, mono);
    return font;
}
const Font& caps() {
    // caps and legend are the only faces that pass a fourth argument, here 0.6 and in legend 0.5.
    static const Font font(10, QFont::Medium, mono, 0.6);
    return font;
}
const Font& fine() {
    static const Font font(10, QFont::Normal, mono);
    return font;
}
const Font& caption() {
    static const Font font(9.5, QFont::Normal, mono);
    return font;
}
const Font& captionStrong() {
    static const Font font(9.5, QFont::Medium, mono);
    return font;
}
const Font& captionBold() {
    static const Font font(9.5, QFont::DemiBold, mono);
    return font;
}
const Font& legend() {
    // The actogram legend draws its item texts in upper case with this face.
    static const Font font(9.5, QFont::Medium, mono, 0.5);
    return font;
}
const Font& captionSmall() {
    static const Font font(9, QFont::Normal, mono);
    return font;
}
const Font& captionTiny() {
    // The smallest size in the scale.
    static const Font font(8.5, QFont::Medium, mono);
    return font;
}

} // namespace dormio::Theme::Typo
