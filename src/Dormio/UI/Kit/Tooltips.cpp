#include "Dormio/UI/Kit/Tooltips.h"

#include "Dormio/UI/Kit/Compositor.h"
#include "Dormio/UI/Kit/Shapes.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleHintReturnMask>
#include <QStyleOption>

namespace dormio::Tooltips {

namespace {

bool isTooltip(const QWidget* widget) {
    return widget && widget->windowType() == Qt::ToolTip && qobject_cast<const QLabel*>(widget);
}

// The application's style with the tooltips drawn as the app's; it wraps the platform's own style.
class TooltipStyle : public QProxyStyle {
public:
    std::function<bool()> blendsWindows;

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (!isTooltip(widget)) return;
        widget->setFont(Theme::Typo::small().nearest());
        // A little more room beside the text than above it, as the app's buttons have.
        widget->setContentsMargins(int(Theme::Space::xxs), 0, int(Theme::Space::xxs), 0);
        // Qt hands a tooltip the desktop's tooltip colours, which need not be the app's.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::ToolTipBase, Theme::panel);
        palette.setColor(QPalette::ToolTipText, Theme::ink);
        widget->setPalette(palette);
        // The window exists only once it is shown, after this: a translucent one is asked for in time.
        widget->setAttribute(Qt::WA_TranslucentBackground, blendsWindows());
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // The label keeps one pixel of its own beside this frame.
        if (metric == PM_ToolTipLabelFrameWidth) return padding - 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        switch (hint) {
        case SH_ToolTipLabel_Opacity:
            return 255;
        case SH_ToolTip_Mask: {
            // A window the desktop does not blend shows its corners: it is cut to the card instead.
            auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(data);
            if (!option || !mask || (widget && widget->testAttribute(Qt::WA_TranslucentBackground))) return 0;
            mask->region =
                QRegion(Shapes::continuousRect(QRectF(option->rect), radius).toFillPolygon().toPolygon());
            return 1;
        }
        default:
            return QProxyStyle::styleHint(hint, option, widget, data);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_PanelTipLabel) return QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF card(option->rect);
        Shapes::fill(*painter, card, radius, Theme::panel);
        Shapes::strokeInside(*painter, card, radius, Theme::ruleStrong);
        painter->restore();
    }
};

} // namespace

void install(std::function<bool()> blendsWindows) {
    auto* style = dynamic_cast<TooltipStyle*>(QApplication::style());
    if (!style) {
        style = new TooltipStyle;
        QApplication::setStyle(style);
    }
    style->blendsWindows = std::move(blendsWindows);
}

void install() {
    install(&Compositor::blendsWindows);
}

} // namespace dormio::Tooltips
