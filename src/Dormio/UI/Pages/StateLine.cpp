/*
 * Shows whether anything keeps the Mac from idle-sleeping: a status dot beside a one-line
 * headline, with a wrapped detail sentence beneath it that names the holders. The static headline
 * and detail turn a list of holder names into those two texts, and setNames applies both together
 * with the dot's colour and liveness. The constructor starts from the empty list, so the widget
 * reads as nothing holding until the first setNames call.
 */
#include "Dormio/UI/Pages/StateLine.h"

#include "Dormio/UI/Kit/StatusDot.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"

#include <QBoxLayout>
#include <QStringList>

namespace dormio {

namespace {

constexpr int dotGap = int(Theme::Space::ms); // between the dot and the headline

// Keeps the names in their given order, separated by ", "; an empty vector gives an empty string,
// though detail returns before calling it with one.
QString joined(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    return list.join(QStringLiteral(", "));
}

} // namespace

QString StateLine::headline(const std::vector<std::string>& names) {
    if (names.empty()) return QStringLiteral("Nothing is keeping your Mac awake");
    if (names.size() == 1)
        return QString::fromStdString(names.front()) + QStringLiteral(" is holding it awake");
    // Two or more names are only counted here: {"Zoom", "Music"} gives "2 apps are holding it
    // awake", and the names themselves go to the detail line.
    return QString::number(qlonglong(names.size())) + QStringLiteral(" apps are holding it awake");
}

QString StateLine::detail(const std::vector<std::string>& names) {
    if (names.empty()) return QStringLiteral("When you walk away it will sleep on its normal schedule.");
    // The verb follows the count, so {"Zoom", "Music"} yields "While they hold on, your Mac won't
    // idle-sleep: Zoom, Music."
    const QString who = names.size() == 1 ? QStringLiteral("it holds") : QStringLiteral("they hold");
    return QStringLiteral("While ") + who + QStringLiteral(" on, your Mac won\u2019t idle-sleep: ") +
           joined(names) + QStringLiteral(".");
}

StateLine::StateLine(QWidget* parent)
    : QWidget(parent), dot_(new StatusDot(Theme::indigo, false)),
      headline_(new Label(headline({}), Theme::Typo::lede(), Theme::ink)),
      detail_(new Label(detail({}), Theme::Typo::body(), Theme::ink2)) {
    headline_->setTransition(TextTransition::opacity, Motion::standardOrReduced());
    detail_->setWrapping(QWIDGETSIZE_MAX);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(dotGap);
    top->addWidget(dot_, 0, Qt::AlignVCenter);
    top->addWidget(headline_, 1, Qt::AlignVCenter);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(Theme::Space::sm));
    stack->addLayout(top);
    // Under the headline, past the dot and its gap.
    auto* indented = new QHBoxLayout;
    // The left margin is the dot's diameter plus the same gap the top row uses, so the detail
    // starts under the headline's first letter; a change to dotGap moves both together.
    indented->setContentsMargins(int(StatusDot::diameter) + dotGap, 0, 0, 0);
    indented->addWidget(detail_);
    stack->addLayout(indented);
}

void StateLine::setNames(const std::vector<std::string>& names) {
    const bool holding = !names.empty();
    // Rose and pulsing while any name holds, indigo and still otherwise, which is the state the
    // constructor starts the dot in.
    dot_->setColor(holding ? Theme::rose : Theme::indigo);
    dot_->setLive(holding);
    // Motion::standardOrReduced() is asked again on each call rather than kept from construction.
    headline_->setTransition(TextTransition::opacity, Motion::standardOrReduced());
    headline_->setText(headline(names));
    detail_->setText(detail(names));
}

} // namespace dormio
