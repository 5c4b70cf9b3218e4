#include "Dormio/UI/Shell/AboutBox.h"

#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "OstrelKit/Windows/UpdateView.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QVBoxLayout>

namespace dormio {

QString AboutBox::versionText() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QString() : QStringLiteral("Version ") + version;
}

QString AboutBox::summary() {
    return QStringLiteral("Dormio tells you what your Mac did overnight.");
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Dormio"));
    setFixedWidth(width);
    const auto centred = [](Label* label) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWrapping(width - 2 * Theme::Space::xl);
        return label;
    };
    auto* ok = new Button(PrimaryButtonStyle{false}, QStringLiteral("OK"));
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    // Return takes the one button, as in any dialog; Escape closes the box as its window's close does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(Theme::Space::xl), 30, int(Theme::Space::xl), 20);
    layout->setSpacing(6);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new AppIconView(64), 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(centred(new Label(QStringLiteral("Dormio"), Theme::Typo::title(), Theme::ink)));
    if (const QString version = versionText(); !version.isEmpty())
        layout->addWidget(centred(new Label(version, Theme::Typo::small(), Theme::ink3)));
    layout->addSpacing(4);
    layout->addWidget(centred(new Label(summary(), Theme::Typo::body(), Theme::ink2)));
    layout->addSpacing(14);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

} // namespace dormio
