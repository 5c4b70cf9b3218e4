/*
 * Builds the About dialog as a column of the app icon, the name, an optional version line, a
 * one-sentence summary and a single OK button, all centred in a dialog of fixed width. versionText
 * and summary are static, so their texts can be read without making a dialog. When the application
 * sets no version, versionText is empty and the constructor leaves that line out. The top and
 * bottom margins and the gap before the button come from UpdateView's constants, so the two
 * windows line up.
 */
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
    // An application version of "1.2" gives "Version 1.2"; no version gives a null string, which
    // the constructor's isEmpty test skips.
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
        // The wrap width is the fixed dialog width less the xl margin on each side, the same
        // margins the layout sets below, so wrapped text fills exactly the content column.
        label->setWrapping(width - 2 * Theme::Space::xl);
        return label;
    };
    auto* ok = new Button(PrimaryButtonStyle{false}, QStringLiteral("OK"));
    // The button and the Return and Enter shortcuts all end in accept, so the dialog closes the
    // same way from mouse or keyboard.
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    // Return takes the one button, as in any dialog; Escape closes the box as its window's close does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // The icon stands under the top, and the button over the bottom, as in the kit's update window.
    layout->setContentsMargins(Theme::Space::margins(Theme::Space::xl, UpdateView::topMargin,
                                                     Theme::Space::xl, UpdateView::bottomMargin));
    layout->setSpacing(int(Theme::Space::sm));
    // The dialog takes the layout's size hint, so its height follows whether the version line is
    // present.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new AppIconView(64), 0, Qt::AlignHCenter);
    layout->addSpacing(int(Theme::Space::s));
    layout->addWidget(centred(new Label(QStringLiteral("Dormio"), Theme::Typo::title(), Theme::ink)));
    if (const QString version = versionText(); !version.isEmpty())
        layout->addWidget(centred(new Label(version, Theme::Typo::small(), Theme::ink3)));
    layout->addSpacing(int(Theme::Space::xs));
    layout->addWidget(centred(new Label(summary(), Theme::Typo::body(), Theme::ink2)));
    layout->addSpacing(UpdateView::spacing);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

} // namespace dormio
