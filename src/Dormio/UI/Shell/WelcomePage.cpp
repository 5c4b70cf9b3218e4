/*
 * Builds one welcome-tour page and the art shown on its steps. A WelcomePage stacks optional art
 * over a centred title and wrapped message, with equal stretches above and below so the group sits
 * in the middle. Each WelcomeArt function builds a new widget tree from demo data or fixed
 * samples: a night's trace with its times, a legend of the power states with a rest grade, and a
 * holder row with shortcut key caps. LoginArt ties a switch to the store's login item, reading the
 * store back after each click and on each change signal.
 */
#include "Dormio/UI/Shell/WelcomePage.h"

#include "Dormio/Core/DemoData.h"
#include "Dormio/Core/Store.h"
#include "Dormio/UI/Charts/MiniHypnogramView.h"
#include "Dormio/UI/Kit/Badges.h"
#include "Dormio/UI/Kit/Figures.h"
#include "Dormio/UI/Kit/HolderGlyph.h"
#include "Dormio/UI/Kit/Panel.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/StateStyle.h"
#include "Dormio/UI/Kit/Switch.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Kit/ViewSymbols.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/PowerLog.h"

#include <QBoxLayout>
#include <QPainter>
#include <iterator>

namespace dormio {

namespace {

// Passing `owner` installs the layout on that widget. The spacing is truncated to whole pixels, so
// 9.6 would become 9.
QHBoxLayout* row(QWidget* owner, qreal spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));
    return layout;
}

QVBoxLayout* column(QWidget* owner, qreal spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));
    return layout;
}

// The state legend: its lines apart, and the width its names are set right in.
constexpr qreal legendLines = 9;
constexpr int legendTitleWidth = 140;

// The tour's cards are the pages' panels at a fixed width, with their own insets.
Panel* card(QWidget* content, qreal width, qreal horizontal, qreal vertical) {
    // Only the width is fixed; the card's height follows its content plus the vertical insets.
    auto* panel = new Panel(std::nullopt, std::nullopt, 0, content);
    panel->layout()->setContentsMargins(Theme::Space::margins(horizontal, vertical));
    panel->setFixedWidth(int(width));
    return panel;
}

// A filled rectangle standing for a state on the trace.
class Mark : public QWidget {
public:
    // The box is always 120 wide whatever the sample's width, so every mark starts at the same
    // left edge; a 2 px dark mark sits at the box's left. The height is rounded up, so a 14 px
    // block gets a 14 px box.
    Mark(QSizeF size, DynamicColor color) : size_(size), color_(color) {
        setFixedSize(120, int(std::ceil(size.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Centred vertically in the box; since the box height is the sample's height rounded up,
        // the offset is under one pixel.
        QPainter(this).fillRect(QRectF(QPointF(0, (height() - size_.height()) / 2), size_), QColor(color_));
    }

private:
    QSizeF size_;
    DynamicColor color_;
};

// Each state's sample as the trace draws it: a block asleep, a thin mark for a dark wake, a line awake.
QSizeF sampleSize(PowerState state) {
    switch (state) {
    case PowerState::asleep:
        return {120, 14};
    case PowerState::dark:
        return {2, 12};
    case PowerState::awake:
    case PowerState::screenOn:
        return {120, 3};
    }
    // Reached only for a value outside the four cases, which is then drawn like awake.
    return {120, 3};
}

// "Quit…" as the holder rows show it: an outlined pill that does nothing here.
class QuitPill : public QWidget {
public:
    // Width is the text's width plus the padding on both sides, rounded up; the height is fixed at
    // 24.
    QuitPill() { setFixedSize(int(std::ceil(font().width(text()) + 2 * padding)), 24); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Shapes::strokeInside(painter, rect(), Theme::Radius::control, Theme::rule);
        painter.setPen(QColor(Theme::ink));
        const Font& f = font();
        // Baseline: the text's box centred in the pill, then moved down by the ascent.
        f.draw(painter, {padding, (height() - f.height()) / 2 + f.ascent()}, text());
    }

private:
    static constexpr qreal padding = Theme::Space::ms;
    static const Font& font() { return Theme::Typo::control(); }
    static QString text() { return QStringLiteral("Quit…"); }
};

// A symbol before a text, both in the text's colour.
class SymbolLabel : public QWidget {
public:
    SymbolLabel(std::string_view symbol, const QString& text, const Font& font, DynamicColor color)
        : symbol_(symbol), text_(text), font_(font), color_(color) {
        // Width is the symbol's square (the font's pixel size), the gap and the text's width;
        // height is the font's line height.
        setFixedSize(int(std::ceil(font_.pixels() + gap + font_.width(text_))),
                     int(std::ceil(font_.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = font_.pixels();
        Symbols::paint(painter, QRectF(0, (height() - side) / 2, side, side), symbol_, color_);
        painter.setPen(QColor(color_));
        font_.draw(painter, {side + gap, font_.ascent()}, text_);
    }

private:
    static constexpr qreal gap = Theme::Space::sm;
    std::string_view symbol_;
    QString text_;
    Font font_;
    DynamicColor color_;
};

// One of the app's shortcuts: its key caps over what it does.
QWidget* shortcut(const QStringList& keys, const QString& label) {
    auto* block = new QWidget;
    auto* stack = column(block, Theme::Space::sm);
    auto* caps = new QHBoxLayout;
    caps->setSpacing(int(Theme::Space::xs));
    // One cap per key, in the order given, spaced xs apart.
    for (const QString& key : keys)
        caps->addWidget(new KeyCap(key));
    stack->addLayout(caps);
    // Centres the row of caps over the label below it.
    stack->setAlignment(caps, Qt::AlignHCenter);
    stack->addWidget(new Label(label, Theme::Typo::small(), Theme::ink2), 0, Qt::AlignHCenter);
    return block;
}

} // namespace

WelcomePage::WelcomePage(const QString& title, const QString& message, QWidget* art, QWidget* parent)
    : QWidget(parent), title_(new Label(title, Theme::Typo::title(), Theme::ink)),
      message_(new Label(message, Theme::Typo::body(), Theme::ink2)) {
    title_->setAlignment(Qt::AlignHCenter);
    message_->setAlignment(Qt::AlignHCenter);
    // The message wraps at `messageWidth`; the title stays on one line.
    message_->setWrapping(messageWidth);

    auto* stack = column(this, Theme::Space::xl);
    stack->setContentsMargins(Theme::Space::margins(Theme::Space::xxl, 0));
    stack->addStretch(1);
    if (art) {
        auto* frame = new QWidget;
        // The art sits centred in a frame of fixed height, so pages whose art differs in height
        // place their words alike when those take the same room.
        frame->setFixedHeight(int(artHeight));
        auto* centred = column(frame, 0);
        centred->addWidget(art, 0, Qt::AlignCenter);
        stack->addWidget(frame);
    }
    auto* words = new QVBoxLayout;
    words->setSpacing(int(Theme::Space::s));
    words->addWidget(title_, 0, Qt::AlignHCenter);
    words->addWidget(message_, 0, Qt::AlignHCenter);
    stack->addLayout(words);
    stack->addStretch(1);
}

QWidget* WelcomeArt::sampleNight() {
    const std::optional<Night>& night = DemoData::sampleNight();
    // Without a demo night there is no art; WelcomePage then leaves out the art frame altogether.
    if (!night) return nullptr;
    auto* trace = new MiniHypnogramView(true);
    trace->setNight(*night);
    trace->setFixedHeight(54);

    const Font& time = Theme::Typo::caption();
    auto* times = new QHBoxLayout;
    times->setContentsMargins(0, 0, 0, 0);
    times->addWidget(new Label(QString::fromStdString(Fmt::clockTime(night->start)), time, Theme::ink3));
    times->addStretch(1);
    // The stretch pushes the end time to the right edge, under the trace's end.
    times->addWidget(new Label(QString::fromStdString(Fmt::clockTime(night->end)), time, Theme::ink3));

    auto* content = new QWidget;
    auto* stack = column(content, Theme::Space::sm);
    stack->addWidget(trace);
    stack->addLayout(times);
    // A 400-wide card with `l` insets on all sides.
    return card(content, 400, Theme::Space::l, Theme::Space::l);
}

QWidget* WelcomeArt::stateLegend() {
    auto* legend = new QWidget;
    auto* stack = column(legend, legendLines);
    // Top to bottom as the trace stacks them: screen on first, asleep last.
    for (auto state = std::rbegin(PowerStates::allCases); state != std::rend(PowerStates::allCases);
         ++state) {
        const std::string_view words = label(*state);
        auto* title = new Label(QString::fromUtf8(words.data(), qsizetype(words.size())), Theme::Typo::caps(),
                                Theme::ink2);
        title->setUppercase(true);
        // Right-aligned in a fixed width, so every name ends at the same edge just before its
        // mark.
        title->setAlignment(Qt::AlignTrailing);
        title->setFixedWidth(legendTitleWidth);
        auto* line = new QHBoxLayout;
        line->setSpacing(int(Theme::Space::m));
        line->addWidget(title, 0, Qt::AlignVCenter);
        line->addWidget(new Mark(sampleSize(*state), stateKey(*state)), 0, Qt::AlignVCenter);
        stack->addLayout(line);
    }
    auto* grade = new QHBoxLayout;
    // Under the marks.
    grade->setContentsMargins(
        Theme::Space::margins(legendTitleWidth + Theme::Space::m, Theme::Space::sm, 0, 0));
    // A fixed sample score of 82.
    grade->addWidget(new RestGrade(82, false));
    grade->addStretch(1);
    stack->addLayout(grade);
    return legend;
}

QWidget* WelcomeArt::holderAndShortcuts() {
    auto* holder = new QWidget;
    auto* line = row(holder, Theme::Space::ms);
    line->addWidget(new HolderGlyph(std::string("/System/Applications/Music.app"), "Music", 16), 0,
                    Qt::AlignVCenter);
    line->addWidget(new Label(QStringLiteral("Music"), Theme::Typo::bodyStrong(), Theme::ink), 0,
                    Qt::AlignVCenter);
    line->addWidget(new Label(QStringLiteral("Stops idle sleep"), Theme::Typo::small(), Theme::rose), 0,
                    Qt::AlignVCenter);
    line->addStretch(1);
    // Fixed sample figures; nothing here reads the store.
    line->addWidget(new Label(QStringLiteral("45 m"), Theme::Typo::figureCompact(), Theme::ink), 0,
                    Qt::AlignVCenter);
    line->addWidget(new QuitPill, 0, Qt::AlignVCenter);

    auto* shortcuts = new QWidget;
    auto* keys = row(shortcuts, Theme::Space::l);
    keys->addWidget(shortcut({QStringLiteral("⌘"), QStringLiteral("1")}, QStringLiteral("Last Night")));
    keys->addWidget(shortcut({QStringLiteral("⌘"), QStringLiteral("3")}, QStringLiteral("Right Now")));
    keys->addWidget(shortcut({QStringLiteral("⌘"), QStringLiteral("[")}, QStringLiteral("Previous night")));

    auto* art = new QWidget;
    auto* stack = column(art, Theme::Space::l);
    stack->addWidget(card(holder, 380, Theme::Space::m, Theme::Space::m), 0, Qt::AlignHCenter);
    stack->addWidget(shortcuts, 0, Qt::AlignHCenter);
    return art;
}

LoginArt::LoginArt(Store& store, QWidget* parent)
    : QWidget(parent), store_(store), switch_(new Switch(QStringLiteral("Open Dormio at login"))),
      message_(new Label(QString(), Theme::Typo::small(), Theme::rose)) {
    auto* content = new QWidget;
    auto* line = row(content, Theme::Space::s);
    line->addWidget(new SymbolLabel(ViewSymbols::openAtLogin, QStringLiteral("Open Dormio at login"),
                                    Theme::Typo::bodyStrong(), Theme::ink),
                    0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(switch_, 0, Qt::AlignVCenter);
    // The system decides; the switch then shows what it holds, whether the change went through or not.
    connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
        store_.setLoginItem(on);
        showStore();
    });
    message_->setWrapping(340);
    // The same 340 as the card above, so the message wraps to the card's width.
    message_->setFixedWidth(340);

    auto* stack = column(this, Theme::Space::m);
    stack->addWidget(card(content, 340, Theme::Space::l, Theme::Space::m), 0, Qt::AlignHCenter);
    stack->addWidget(message_, 0, Qt::AlignHCenter);
    stack->addWidget(new Kicker(QStringLiteral("Everything stays on this Mac"), Theme::ink3), 0,
                     Qt::AlignHCenter);

    // Both signals and the first call below go through showStore, so the switch and message
    // reflect the store from the start and after every change.
    connect(&store_, &Store::loginItemEnabledChanged, this, &LoginArt::showStore);
    connect(&store_, &Store::loginItemMessageChanged, this, &LoginArt::showStore);
    showStore();
}

void LoginArt::showStore() {
    // setChecked emits no `clicked`, so this does not call setLoginItem again.
    switch_->setChecked(store_.loginItemEnabled());
    const std::optional<QString>& message = store_.loginItemMessage();
    message_->setText(message.value_or(QString()));
    // Hidden when the store has no message; this layout keeps no space for hidden widgets, so the
    // kicker moves up.
    message_->setVisible(message.has_value());
}

} // namespace dormio
