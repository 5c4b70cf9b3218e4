/*
 * The night page's header: a kicker with the night's day and clock span, the store's title for the
 * night, an amber sample tag, and buttons that step the store to the previous or next night. The
 * constructor builds the trailing widgets before calling setNight, which writes to the tag and
 * both buttons. Each setNight re-reads the kicker, title and tag, and asks the store whether a
 * step of -1 or +1 is possible.
 */
#include "Dormio/UI/Pages/NightHeader.h"

#include "Dormio/Core/DormioDemo.h"
#include "Dormio/Core/Store.h"
#include "Dormio/UI/Kit/Badges.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/FilledBar.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/ViewSymbols.h"
#include "DormioKit/Fmt.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QPainter>

namespace dormio {

namespace {

// The two step buttons share one outline.
class StepGroup : public QWidget {
public:
    StepGroup() {
        // The layout starts empty; trailing fills it through layout(), and the xxs inset keeps the
        // buttons off the painted outline.
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(Theme::Space::margins(Theme::Space::xxs, Theme::Space::xxs));
        line->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Corners 2 larger than a control's radius, stroked inside rect() so the edge is not
        // clipped.
        Shapes::strokeInside(painter, rect(), Theme::Radius::control + 2, Theme::rule);
    }
};

// "Previous night (Ctrl+[)": the menu command's shortcut as this platform names its keys.
QString withShortcut(const QString& what, Qt::Key key) {
    // NativeText names the keys as this platform does, so the tip matches the menu's own label.
    return what + QStringLiteral(" (") + QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

} // namespace

NightHeader::NightHeader(Store& store, const Night& night, QWidget* parent)
    : PageHeader(kickerText(night), store.title(night), nullptr, parent), store_(store) {
    // trailing() must run first: setNight dereferences sampleTag_, previous_ and next_, which only
    // trailing() creates.
    setTrailing(trailing());
    setNight(night);
}

void NightHeader::setNight(const Night& night) {
    setKicker(kickerText(night));
    setTitle(store_.title(night));
    // A recorded demo shows sample nights as if they were the viewer's own.
    sampleTag_->setVisible(night.isDemo && !DormioDemo::recording());
    // A button is disabled when the store cannot step that way, such as on the first or last
    // night.
    previous_->setEnabled(store_.canStep(-1));
    next_->setEnabled(store_.canStep(1));
}

QString NightHeader::kickerText(const Night& night) {
    QString kicker = QStringLiteral("Night of ") + text(Fmt::day(night.start)) + QStringLiteral(" \u00B7 ") +
                     text(Fmt::clockTime(night.start)) + QStringLiteral(" \u2192 ") +
                     text(Fmt::clockTime(night.end));
    // For example "Night of … · 23:10 → 06:40 · recording" while the night still runs.
    if (night.inProgress) kicker += QStringLiteral(" \u00B7 recording");
    return kicker;
}

QWidget* NightHeader::trailing() {
    auto* trailing = new QWidget;
    auto* line = new QHBoxLayout(trailing);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(Theme::Space::m));
    sampleTag_ = new Tag(QStringLiteral("SAMPLE DATA"), Theme::amber);
    line->addWidget(sampleTag_, 0, Qt::AlignVCenter);

    auto* group = new StepGroup;
    const auto stepButton = [&](std::string_view symbol, int offset, const QString& tip) {
        Button* button = Button::withSymbol(IconButtonStyle{26}, symbol);
        button->setToolTip(tip);
        // offset is captured by value, since the connection outlives this call.
        connect(button, &QAbstractButton::clicked, this, [this, offset] { store_.step(offset); });
        return button;
    };
    previous_ = stepButton(ViewSymbols::previousNight, -1,
                           withShortcut(QStringLiteral("Previous night"), Qt::Key_BracketLeft));
    next_ = stepButton(ViewSymbols::nextNight, 1,
                       withShortcut(QStringLiteral("Next night"), Qt::Key_BracketRight));
    group->layout()->addWidget(previous_);
    // The cast reaches QBoxLayout's addWidget with stretch and alignment, which a plain QLayout
    // lacks.
    static_cast<QHBoxLayout*>(group->layout())
        ->addWidget(new FilledBar(Theme::rule, 1, 16), 0, Qt::AlignVCenter);
    group->layout()->addWidget(next_);
    line->addWidget(group, 0, Qt::AlignVCenter);
    return trailing;
}

} // namespace dormio
