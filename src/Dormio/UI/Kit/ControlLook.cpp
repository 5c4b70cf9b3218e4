/*
 * Restyles Qt's own controls through proxy styles that are shared across the app. LookStyle
 * overrides metrics, hints, sizes, the combo box's parts and the drawing of push buttons, combo
 * boxes and their pop-up menus, tabs and check-box indicators, building on Button::look and the
 * button presets so they match Button. SwitchLookStyle derives from it to lay a check box out as a
 * switch at the trailing end. Each style is made on first use and parented to the application. The
 * adopt functions set the style, hover tracking and font on a widget; for a combo box they also
 * restyle its pop-up, and for a message box they rebuild its layout.
 */
#include "Dormio/UI/Kit/ControlLook.h"

#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/FocusRing.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Switch.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Kit/Toggle.h"
#include "Dormio/UI/Kit/ViewSymbols.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

namespace dormio::ControlLook {

namespace {

// A pop-up menu: the quiet button's frame, its choice at the leading end, the two chevrons at the other.
constexpr qreal menuPadding = Theme::Space::ms;
// With menuPadding, this sets a combo box's width as its contents plus a padding on each side plus
// the arrow.
constexpr qreal arrowSide = 14;
constexpr qreal menuHeight = 24;
constexpr qreal choiceInset = Theme::Space::xs; // of a pop-up menu's highlighted choice from the menu's sides

// A tab strip: the tabs in one rounded frame, as the segmented pickers are, the chosen one raised on a card.
constexpr int tabHeight = 36;
// Centred in the 36 px tab row, which leaves 5 px above and below the frame.
constexpr qreal tabFrameHeight = 26;
constexpr qreal tabPadding = 14;
// The chosen card sits this far inside the strip, and its radius shrinks by the same amount so its
// corners stay concentric with the frame's.
constexpr qreal cardInset = Theme::Space::xxs;

// A message box: as wide as the About box, its texts and buttons inset alike from its edges.
constexpr int boxMessageWidth = 312;
constexpr qreal boxMargin = Theme::Space::xl;

// Function-local statics build each style once and hand out references to it.
const ButtonStyle& quiet() {
    static const ButtonStyle style = QuietButtonStyle{Theme::ink, false};
    return style;
}

const ButtonStyle& primary() {
    static const ButtonStyle style = PrimaryButtonStyle{false};
    return style;
}

// Focus alone is not enough: the ring shows only when focus came from the keyboard, not after a
// click.
bool keyboardFocus(const QStyleOption* option) {
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

// The push button's look: a dialog's default button filled with the brand, any other quiet.
const ButtonStyle& buttonStyle(const QStyleOption* option) {
    // qstyleoption_cast gives null for an option that is not a button's, which falls back to the
    // quiet style.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    return button && (button->features & QStyleOptionButton::DefaultButton) ? primary() : quiet();
}

class LookStyle : public QProxyStyle {
public:
    // Indicator sides come from the toggle's box, truncated to whole pixels.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return int(Toggle::boxSide);
        case PM_CheckBoxLabelSpacing:
            return int(Toggle::titleGap);
        // Zero shifts keep the chosen tab from moving off the line of the others.
        case PM_TabBarTabShiftHorizontal:
        case PM_TabBarTabShiftVertical:
        case PM_TabBarBaseOverlap:
            return 0;
        // One pixel leaves room for the rule that PE_PanelMenu strokes inside the pop-up's edge;
        // adopt(QComboBox*) reads it back for the list's margins.
        case PM_MenuHMargin: // the pop-up menu's rule shows round its list
            return 1;
        case PM_MenuVMargin:
            return int(Theme::Space::xs);
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    // Stock icons are dropped from dialog buttons, tabs are centred in their bar, and a combo box
    // opens as a frameless menu.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        switch (hint) {
        case SH_DialogButtonBox_ButtonsHaveIcons:
            return 0;
        case SH_TabBar_Alignment:
            return Qt::AlignCenter;
        case SH_ComboBox_Popup: // a menu over the menu button, its choice under the pointer
            return 1;
        case SH_ComboBox_PopupFrameStyle:
            return QFrame::NoFrame;
        default:
            return QProxyStyle::styleHint(hint, option, widget, data);
        }
    }

    // A push button's size comes from its text and the chosen style alone, not from the contents
    // the base style measured: the quiet padding of 10 and a text 41.2 px wide give 62 × 24.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        switch (type) {
        case CT_PushButton: {
            const ButtonStyle& style = buttonStyle(option);
            // The cast assumes the option is a button's, as it is when Qt asks for CT_PushButton.
            const QString& text = static_cast<const QStyleOptionButton*>(option)->text;
            return {int(std::ceil(style.font.width(text) + 2 * style.padding)), int(style.height)};
        }
        case CT_ComboBox:
            return {int(std::ceil(contents.width() + 2 * menuPadding + arrowSide)), int(menuHeight)};
        case CT_TabBarTab:
            return {int(std::ceil(contents.width() + 2 * tabPadding)), tabHeight};
        case CT_MenuItem:
            // The padding plus the highlight's inset on each side matches where drawChoice starts
            // the text, at choiceInset + menuPadding from the left.
            return {int(std::ceil(contents.width() + 2 * (menuPadding + choiceInset))), int(menuHeight)};
        default:
            return QProxyStyle::sizeFromContents(type, option, contents, widget);
        }
    }

    // Only the combo box's parts are placed here; every other control keeps the base style's
    // layout.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        if (control != CC_ComboBox) return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect frame = option->rect;
        switch (part) {
        case SC_ComboBoxFrame:
            return frame;
        case SC_ComboBoxEditField:
            // The text field leaves menuPadding at the leading end and menuPadding plus the arrow
            // at the trailing end.
            return frame.adjusted(int(menuPadding), 0, -int(menuPadding + arrowSide), 0);
        case SC_ComboBoxArrow:
            // The arrow's rectangle ends at the frame's outer edge and is half a padding wider
            // than the arrow; since the symbol is drawn from its left, half a padding is left
            // after it. toAlignedRect rounds outward to whole pixels.
            return QRectF(frame.right() + 1 - menuPadding / 2 - arrowSide, frame.top(),
                          arrowSide + menuPadding / 2, frame.height())
                .toAlignedRect();
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        switch (element) {
        case PE_IndicatorCheckBox:
            Toggle::paintBox(*painter, QRectF(option->rect), option->state & State_On, keyboardFocus(option));
            return;
        case PE_FrameFocusRect: // the control shows focus itself
            return;
        case PE_FrameTabBarBase: // the tabs' own frame is the strip's
            return;
        // Save and restore keep whatever pen or brush strokeInside sets from reaching later
        // drawing.
        case PE_PanelMenu: // a pop-up menu's ground: the card with a strong rule round it
            painter->fillRect(option->rect, QColor(Theme::panel));
            painter->save();
            Shapes::strokeInside(*painter, QRectF(option->rect), 0, Theme::ruleStrong);
            painter->restore();
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control != CC_ComboBox) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The style cannot animate, so hover is all or nothing; an open menu, State_On or
        // State_Sunken, takes the pressed fill.
        const bool hover = option->state & State_MouseOver;
        const bool open = option->state & (State_On | State_Sunken);
        const Button::Look look = Button::look(quiet(), hover ? 1 : 0, open, option->state & State_Enabled);
        const QRectF frame(option->rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setOpacity(look.opacity);
        Shapes::fill(*painter, frame, Theme::Radius::control, look.fill);
        Shapes::strokeInside(*painter, frame, Theme::Radius::control, look.outline);
        if (keyboardFocus(option)) FocusRing::stroke(*painter, frame, Theme::Radius::control);
        // The arrow symbol starts at the arrow part's left edge and is centred vertically in the
        // frame.
        const QRectF arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
        Symbols::paint(*painter,
                       QRectF(arrow.left(), frame.center().y() - arrowSide / 2, arrowSide, arrowSide),
                       ViewSymbols::pickerArrows, Theme::ink2);
        painter->restore();
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        switch (element) {
        case CE_PushButtonBevel:
            drawButton(option, painter);
            return;
        case CE_PushButtonLabel:
            drawButtonLabel(option, painter);
            return;
        case CE_ComboBoxLabel:
            drawMenuLabel(option, painter, widget);
            return;
        case CE_TabBarTabShape:
            drawTab(option, painter);
            return;
        case CE_TabBarTabLabel:
            drawTabLabel(option, painter);
            return;
        case CE_MenuItem:
            drawChoice(option, painter);
            return;
        default:
            QProxyStyle::drawControl(element, option, painter, widget);
        }
    }

private:
    // Mirrors Button::paintEvent, with hover only 0 or 1 and a sunken button drawn as pressed.
    static void drawButton(const QStyleOption* option, QPainter* painter) {
        const bool hover = option->state & State_MouseOver;
        const Button::Look look = Button::look(buttonStyle(option), hover ? 1 : 0,
                                               option->state & State_Sunken, option->state & State_Enabled);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setOpacity(look.opacity);
        const QRectF frame(option->rect);
        Shapes::fill(*painter, frame, Theme::Radius::control, look.fill);
        Shapes::strokeInside(*painter, frame, Theme::Radius::control, look.outline);
        if (keyboardFocus(option)) FocusRing::stroke(*painter, frame, Theme::Radius::control);
        painter->restore();
    }

    // The label takes the rest colour only, with no hover blend, and sets its own opacity because
    // drawButton's restore has undone it.
    static void drawButtonLabel(const QStyleOption* option, QPainter* painter) {
        const ButtonStyle& style = buttonStyle(option);
        const QString& text = static_cast<const QStyleOptionButton*>(option)->text;
        const Font& font = style.font;
        painter->save();
        painter->setOpacity(option->state & State_Enabled ? 1 : style.disabledOpacity);
        painter->setPen(QColor(style.label));
        font.draw(*painter,
                  {option->rect.x() + (option->rect.width() - font.width(text)) / 2,
                   option->rect.y() + (option->rect.height() - font.height()) / 2 + font.ascent()},
                  text);
        painter->restore();
    }

    // The current text is cut with an ellipsis to the field's width. Its baseline sits (ascent −
    // descent) / 2 below the centre: an ascent of 12 and a descent of 4 put it 4 px below.
    void drawMenuLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
        const auto* menu = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!menu) return;
        const QRectF field = subControlRect(CC_ComboBox, menu, SC_ComboBoxEditField, widget);
        const Font& font = Theme::Typo::body();
        painter->save();
        painter->setOpacity(option->state & State_Enabled ? 1 : quiet().disabledOpacity);
        painter->setPen(QColor(Theme::ink));
        font.draw(*painter, {field.left(), field.center().y() + (font.ascent() - font.descent()) / 2},
                  font.elided(menu->currentText, Qt::ElideRight, field.width()));
        painter->restore();
    }

    // One choice of a pop-up menu: the one under the pointer on the accent, rounded, in white.
    static void drawChoice(const QStyleOption* option, QPainter* painter) {
        // Every row is first filled with the panel colour; the highlighted one then gets a rounded
        // accent inset choiceInset at the sides and 1 px at the top and bottom.
        const auto* choice = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!choice) return;
        const QRectF area(option->rect);
        const bool current = option->state & State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(area, QColor(Theme::panel));
        if (current)
            Shapes::fill(*painter, area.adjusted(choiceInset, 1, -choiceInset, -1), Theme::Radius::tag,
                         Theme::indigo);
        const Font& font = Theme::Typo::body();
        painter->setPen(QColor(current ? Theme::white : Theme::ink));
        font.draw(*painter,
                  {area.left() + choiceInset + menuPadding,
                   area.center().y() + (font.ascent() - font.descent()) / 2},
                  choice->text);
        painter->restore();
    }

    // Each tab draws its stretch of the strip's frame, rounded only at the strip's two ends.
    static void drawTab(const QStyleOption* option, QPainter* painter) {
        // A tab that is not at an end widens its frame by two radii on that side, and clipping to
        // the strip cuts those rounded corners off, so neighbouring tabs join square: with a
        // radius of 6, a middle tab's frame reaches 12 px past each of its edges.
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab) return;
        const QRectF area(option->rect);
        const QRectF strip(area.left(), area.center().y() - tabFrameHeight / 2, area.width(), tabFrameHeight);
        const qreal radius = Theme::Radius::control;
        const bool first =
            tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
        const bool last =
            tab->position == QStyleOptionTab::End || tab->position == QStyleOptionTab::OnlyOneTab;
        const QRectF frame = strip.adjusted(first ? 0 : -2 * radius, 0, last ? 0 : 2 * radius, 0);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipRect(strip);
        Shapes::fill(*painter, frame, radius, Theme::wash);
        Shapes::strokeInside(*painter, frame, radius, Theme::rule);
        // Clipping is turned off before the card is drawn, so a focus ring drawn round the card is
        // not clipped to the strip.
        painter->setClipping(false);
        const QRectF card = strip.adjusted(cardInset, cardInset, -cardInset, -cardInset);
        if (tab->state & State_Selected) {
            Shapes::fill(*painter, card, radius - cardInset, Theme::panel);
            Shapes::strokeInside(*painter, card, radius - cardInset, Theme::ruleStrong);
            if (keyboardFocus(option)) FocusRing::stroke(*painter, card, radius - cardInset);
        } else if (tab->state & State_MouseOver) {
            Shapes::fill(*painter, card, radius - cardInset, Theme::wash);
        }
        painter->restore();
    }

    // The icon and text are centred as one group, with a gap only when there is an icon: an icon
    // 16 wide and a text 40 wide start 8 + gap / 2 + 20 left of the centre.
    static void drawTabLabel(const QStyleOption* option, QPainter* painter) {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab) return;
        const bool chosen = tab->state & State_Selected;
        const Font& font = Theme::Typo::control();
        const QSize icon = tab->icon.isNull() ? QSize() : tab->iconSize;
        const qreal gap = icon.isEmpty() ? 0 : Theme::Space::sm;
        const QRectF area(option->rect);
        const qreal width = icon.width() + gap + font.width(tab->text);
        const qreal left = area.center().x() - width / 2;
        painter->save();
        if (!icon.isEmpty()) {
            const QRectF place(left, area.center().y() - icon.height() / 2.0, icon.width(), icon.height());
            tab->icon.paint(painter, place.toAlignedRect());
        }
        painter->setPen(QColor(chosen ? Theme::ink : Theme::ink2));
        font.draw(*painter,
                  {left + icon.width() + gap, area.center().y() + (font.ascent() - font.descent()) / 2},
                  tab->text);
        painter->restore();
    }
};

// A check box drawn as the app's switch: its title at the leading end of its line and the switch at the
// trailing end, as a grouped form lays out a setting's row.
class SwitchLookStyle : public LookStyle {
public:
    // The indicator takes the switch's fixed size in place of the toggle's box.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_IndicatorWidth:
            return Switch::fixedSize.width();
        case PM_IndicatorHeight:
            return Switch::fixedSize.height();
        default:
            return LookStyle::pixelMetric(metric, option, widget);
        }
    }

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        // visualRect mirrors each rectangle in right-to-left layouts, so the switch stays at the
        // trailing end and the title at the leading end.
        const QRect line = option->rect;
        const QSize side = Switch::fixedSize;
        switch (element) {
        case SE_CheckBoxIndicator:
            return visualRect(option->direction, line,
                              QRect(QPoint(line.right() + 1 - side.width(),
                                           line.top() + (line.height() - side.height()) / 2),
                                    side));
        case SE_CheckBoxContents:
        case SE_CheckBoxFocusRect:
            // The title takes the whole line except the switch and the gap before it.
            return visualRect(option->direction, line,
                              line.adjusted(0, 0, -(side.width() + int(Toggle::titleGap)), 0));
        case SE_CheckBoxClickRect: // the whole line, title and switch, as a toggle's
            return line;
        default:
            return LookStyle::subElementRect(element, option, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorCheckBox)
            return LookStyle::drawPrimitive(element, option, painter, widget);
        Switch::paint(*painter, QRectF(option->rect), option->state & State_On ? 1 : 0,
                      keyboardFocus(option));
    }

    // The platform's style places a check box's parts itself: they are placed here as laid out above.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // Only the check box itself is laid out here; its label, and every other element, goes
        // through LookStyle.
        const auto* box = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_CheckBox || !box) return LookStyle::drawControl(element, option, painter, widget);
        // A copy, so that the rectangle and state can change for each part without touching the
        // caller's option.
        QStyleOptionButton part = *box;
        // Out of reach, the line fades as a whole, as the app's switch and toggles do.
        painter->save();
        if (!(box->state & State_Enabled)) painter->setOpacity(Switch::disabledOpacity);
        // The parts draw in their enabled look, so a disabled line is faded only once, by the
        // painter's opacity.
        part.state |= State_Enabled;
        part.rect = subElementRect(SE_CheckBoxIndicator, box, widget);
        drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
        part.rect = subElementRect(SE_CheckBoxContents, box, widget);
        // CE_CheckBoxLabel goes through LookStyle to the base style, which draws the title in the
        // contents rectangle.
        drawControl(CE_CheckBoxLabel, &part, painter, widget);
        painter->restore();
    }
};

// One instance for each style type, made on first call and owned by the application, so widgets
// can share it for the app's whole life.
template <typename Style> QStyle* shared() {
    static QStyle* style = [] {
        auto* made = new Style;
        made->setParent(qApp);
        return made;
    }();
    return style;
}

void dress(QWidget* control, QStyle* style, const QFont& font) {
    control->setStyle(style);
    // Without WA_Hover the styles never see State_MouseOver; the font is what the size and layout
    // calculations measure.
    control->setAttribute(Qt::WA_Hover);
    control->setFont(font);
}

} // namespace

void adopt(QAbstractButton* control) {
    dress(control, shared<LookStyle>(), Theme::Typo::body());
}

void adoptAsSwitch(QCheckBox* box) {
    dress(box, shared<SwitchLookStyle>(), Theme::Typo::body());
}

void adopt(QComboBox* menu) {
    dress(menu, shared<LookStyle>(), Theme::Typo::body());
    // The pop-up list's window draws its ground with its own style; its list stands inside the rule round
    // it, which a list that fills the window's width, as a long one that scrolls does, would paint over.
    QWidget* popup = menu->view()->parentWidget();
    if (!popup) return;
    popup->setStyle(shared<LookStyle>());
    // The one-pixel margin from PM_MenuHMargin keeps the list inside the rule on both sides.
    const int side = popup->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, popup);
    if (QLayout* layout = popup->layout()) layout->setContentsMargins(side, 0, side, 0);
}

void adopt(QTabBar* tabs) {
    dress(tabs, shared<LookStyle>(), Theme::Typo::control());
    // No base line under the strip, and tabs keep their own widths instead of stretching to fill
    // the bar.
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
}

void adopt(QMessageBox* box) {
    // These are Qt's internal object names for the box's parts; a part that is not found is null
    // and left out below.
    auto* question = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    auto* buttons = box->findChild<QDialogButtonBox*>(QStringLiteral("qt_msgbox_buttonbox"));
    auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    for (QAbstractButton* button : box->buttons()) {
        // Each button loses its stock icon and takes the primary look if it is the box's default
        // button, the quiet look otherwise.
        button->setIcon(QIcon());
        adopt(button);
    }
    // Qt sets the texts in a column beside an icon's, indented even where there is no icon, and the buttons
    // under both from the box's edge: here one column holds them all on one edge.
    delete box->layout();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(Theme::Space::margins(boxMargin, boxMargin));
    column->setSpacing(int(Theme::Space::xs));
    // A symbol of the box's own heads the column.
    if (icon && !icon->pixmap().isNull()) {
        column->addWidget(icon, 0, Qt::AlignLeft);
        column->addSpacing(int(Theme::Space::s));
    }
    if (question) {
        question->setFont(Theme::Typo::bodyStrong());
        column->addWidget(question);
    }
    if (message) {
        message->setFont(Theme::Typo::small());
        // 312 px keeps the box as wide as the About box, even for a short message.
        message->setMinimumWidth(boxMessageWidth);
        column->addWidget(message);
    }
    // The larger space sets the buttons apart from the texts.
    column->addSpacing(int(Theme::Space::l));
    // At their own width, so that the first button starts on the texts' edge.
    if (buttons) column->addWidget(buttons, 0, Qt::AlignLeft);
    // The question heads the box; its title bar names the app it comes from.
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
}

} // namespace dormio::ControlLook
