/*
 * Shows the store's current toast over the main window. ToastView paints one message and lets
 * mouse events pass through it: a symbol that bounces when it shows, at most two lines of text,
 * and the clock time at which it was made, on a bordered panel with a shadow. ToastOverlay follows
 * the Toast. Each new message gets a fresh view, sized to the host's width, that rises from the
 * bottom edge with a fade, while the previous view sinks back out and is deleted. The overlay also
 * keeps the shown view sized and placed as the host is resized.
 */
#include "Dormio/UI/Shell/ToastView.h"

#include "Dormio/Core/Clock.h"
#include "Dormio/UI/Kit/Shadow.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Kit/Theme.h"
#include "DormioKit/Fmt.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>
#include <numbers>

namespace dormio {

namespace {

QFont symbolFont() {
    return Theme::Typo::symbol();
}
QFont timeFont() {
    return Theme::Typo::note();
}

// The symbol's side: the glyph of a symbol font stands a little taller than its size.
qreal symbolSide() {
    return QFontMetricsF(symbolFont()).height();
}

// A spring of response 0.3 s and damping fraction 0.86, sampled over the animation's duration.
qreal springEasing(qreal progress) {
    // The spring has not quite settled when the duration ends, so the last frame is set to 1
    // exactly. Omega is 2π/0.3, about 20.9 rad/s, and the envelope decays as e^(−18t), so after
    // 0.3 s it is down to about 0.005.
    if (progress >= 1) return 1;
    const double omega = 2 * std::numbers::pi / 0.3;
    const double zeta = 0.86;
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    // Progress is turned back into seconds, since the spring is defined in time and not in
    // fractions of the animation.
    const double t = progress * ToastView::springDuration.count() / 1000.0;
    return 1 - std::exp(-zeta * omega * t) *
                   (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

// The entrance and the exit: a move from the bottom edge with a fade.
Tween entranceTween(std::function<void(double)> frame) {
    // With reduced motion the move is a plain ease over reducedDuration. The same tween also
    // drives the exit.
    if (Motion::reduceMotion())
        return {0, 1, ToastView::reducedDuration, QEasingCurve(QEasingCurve::InOutQuad), std::move(frame)};
    QEasingCurve spring;
    spring.setCustomType(springEasing);
    return {0, 1, ToastView::springDuration, spring, std::move(frame)};
}

QPoint between(QPoint from, QPoint to, double progress) {
    return from + (QPointF(to - from) * progress).toPoint();
}

// The bounce: the symbol dips, springs past its size and settles.
qreal bounceScale(qreal progress) {
    if (progress >= 1) return 1;
    // At progress 0.2 the scale is about 0.90, and at 0.6 about 1.02. At progress 1 it would still
    // be about 0.996, so the end is set to 1.
    return 1 - 0.22 * std::exp(-4 * progress) * std::sin(2 * std::numbers::pi * 1.2 * progress);
}

} // namespace

ToastView::ToastView(Toast::Message message, QWidget* parent)
    : QWidget(parent), message_(std::move(message)),
      clockTime_(QString::fromStdString(Fmt::clockTime(currentDate()))) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(message_.text + ", " + clockTime_);

    Shadow::cast(this);
    layoutText();
}

void ToastView::setAvailableWidth(int width) {
    const qreal chrome = 2 * horizontalPadding + symbolSide() + 2 * spacing +
                         QFontMetricsF(timeFont()).horizontalAdvance(clockTime_);
    // For example, 400 px less 100 px of chrome leaves 300 px for the text. It never goes under 40
    // px.
    maxTextWidth_ = std::max(int(width - chrome), 40);
    layoutText();
    resize(sizeHint());
}

void ToastView::layoutText() {
    const QFont& font = Theme::Typo::body();
    const QFontMetricsF metrics(font);
    QTextLayout layout(message_.text, font);
    layout.beginLayout();
    lines_.clear();
    textWidth_ = 0;
    while (lines_.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(maxTextWidth_);
        QString text = message_.text.mid(line.textStart(), line.textLength());
        // A second line that stops short of the message's end is replaced by all the rest, with
        // its whitespace folded and elided to one line, so cut text always ends in an ellipsis.
        if (lines_.size() == 1 && line.textStart() + line.textLength() < message_.text.size())
            text = metrics.elidedText(message_.text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                      maxTextWidth_);
        // Spaces left at a line break are dropped, so they neither show nor widen textWidth_.
        text = text.trimmed();
        textWidth_ = std::max(textWidth_, metrics.horizontalAdvance(text));
        lines_ << text;
    }
    layout.endLayout();
    updateGeometry();
}

QSize ToastView::sizeHint() const {
    // An empty message still takes one line's height.
    const qreal textHeight =
        QFontMetricsF(Theme::Typo::body()).lineSpacing() * std::max<qsizetype>(lines_.size(), 1);
    const QFontMetricsF time(timeFont());
    const qreal content = std::max({symbolSide(), textHeight, time.height()});
    const qreal width = symbolSide() + spacing + textWidth_ + spacing + time.horizontalAdvance(clockTime_) +
                        2 * horizontalPadding;
    return QSize(int(std::ceil(width)), int(std::ceil(content + 2 * verticalPadding)));
}

void ToastView::setOpacity(qreal opacity) {
    opacity_ = opacity;
    update();
}

void ToastView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Motion::reduceMotion()) return;
    ++bounce_;
    AnimationClock::shared().animate(this,
                                     {0, 1, bounceDuration, QEasingCurve::Linear, [this](double progress) {
                                          symbolScale_ = bounceScale(progress);
                                          update();
                                      }});
}

void ToastView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity_);

    // The border lies inside the shape: a 1 px line centred half a pixel in from the edge.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(Theme::ruleStrong), 1));
    painter.setBrush(QColor(Theme::panel));
    // The radius is also pulled in by half a pixel, so the line's outer edge follows cornerRadius.
    painter.drawRoundedRect(shape, cornerRadius - 0.5, cornerRadius - 0.5);

    const qreal middle = height() / 2.0;
    qreal x = horizontalPadding;
    const qreal side = symbolSide();
    const QRectF symbol(x, middle - side / 2, side, side);
    painter.save();
    // The symbol is scaled about its own centre, so the bounce grows and shrinks it in place.
    painter.translate(symbol.center());
    painter.scale(symbolScale_, symbolScale_);
    painter.translate(-symbol.center());
    Symbols::paint(painter, symbol, message_.symbol.toStdString(), Theme::indigo);
    painter.restore();
    x += side + spacing;

    const QFontMetricsF body(Theme::Typo::body());
    painter.setFont(Theme::Typo::body());
    painter.setPen(QColor(Theme::ink));
    // The lines are centred as a block: with two lines, the first starts one line spacing above
    // the middle.
    qreal y = middle - body.lineSpacing() * lines_.size() / 2.0;
    for (const QString& line : lines_) {
        painter.drawText(QPointF(x, y + body.ascent()), line);
        y += body.lineSpacing();
    }
    x += textWidth_ + spacing;

    const QFontMetricsF time(timeFont());
    painter.setFont(timeFont());
    painter.setPen(QColor(Theme::ink3));
    painter.drawText(QPointF(x, middle - time.height() / 2 + time.ascent()), clockTime_);
}

// The overlay is parented to the host, so it lives no longer than the host. The first call picks
// up any toast that is already current.
ToastOverlay::ToastOverlay(QWidget* host, Toast& toast) : QObject(host), host_(host), toast_(toast) {
    host_->installEventFilter(this);
    connect(&toast_, &Toast::currentChanged, this, &ToastOverlay::messageChanged);
    messageChanged();
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize && view_) {
        // The width is less bottomPadding on each side, so the toast keeps the same margin at its
        // sides as below it.
        view_->setAvailableWidth(host_->width() - 2 * bottomPadding);
        // An entrance under way finds the new resting place on its next frame.
        if (!entrance_ || !entrance_->isRunning()) view_->move(restingPosition(view_));
    }
    return QObject::eventFilter(watched, event);
}

void ToastOverlay::messageChanged() {
    const std::optional<Toast::Message>& message = toast_.current();
    // The same message again leaves the shown view where it is, without a new entrance.
    if (view_ && message && view_->message() == *message) return;
    if (view_) leave(view_);
    view_ = nullptr;
    if (!message) return;
    auto* view = new ToastView(*message, host_);
    view->setAvailableWidth(host_->width() - 2 * bottomPadding);
    view_ = view;
    enter(view);
}

QPoint ToastOverlay::restingPosition(const ToastView* view) const {
    // The view is centred across the host, bottomPadding above its bottom edge. The hidden place
    // is the same column just below that edge.
    return QPoint((host_->width() - view->width()) / 2, host_->height() - bottomPadding - view->height());
}

QPoint ToastOverlay::hiddenPosition(const ToastView* view) const {
    return QPoint((host_->width() - view->width()) / 2, host_->height());
}

void ToastOverlay::enter(ToastView* view) {
    // The view is made transparent and moved below the edge before it shows, so no frame has it at
    // its resting place at full opacity.
    view->setOpacity(0);
    view->move(hiddenPosition(view));
    view->show();
    view->raise();
    // The resting place is taken on every frame, so a window resized meanwhile is followed.
    entrance_ = AnimationClock::shared().animate(
        view, entranceTween([this, view](double progress) {
            view->move(between(hiddenPosition(view), restingPosition(view), progress));
            view->setOpacity(progress);
        }));
}

void ToastOverlay::leave(ToastView* view) {
    // The entrance is stopped first, so it no longer moves a view that is leaving.
    if (entrance_) entrance_->stop();
    // The exit starts from where the view is: one caught partway in at opacity 0.4 fades from 0.4
    // to 0 as it sinks.
    const QPoint from = view->pos();
    const qreal opacity = view->opacity();
    Tween exit = entranceTween([this, view, from, opacity](double progress) {
        view->move(between(from, hiddenPosition(view), progress));
        view->setOpacity(opacity * (1 - progress));
    });
    // The view is deleted only once it is out of sight.
    exit.finished = [view] { view->deleteLater(); };
    AnimationClock::shared().animate(view, std::move(exit));
}

} // namespace dormio
