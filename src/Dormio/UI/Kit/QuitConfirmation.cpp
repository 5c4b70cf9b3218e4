/*
 * Asks before quitting, without blocking the caller. It builds a self-deleting, window-modal
 * QMessageBox, shows it with open(), and reports the answer only through the quit callback that
 * runs when the dialog finishes.
 */
#include "Dormio/UI/Kit/QuitConfirmation.h"

#include "Dormio/UI/Kit/ControlLook.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace dormio {

QMessageBox* confirmQuit(QWidget* parent, const QString& name, const QString& message,
                         std::function<void()> quit) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText); // a holder's name may hold "<"
    box->setText(QStringLiteral("Quit ") + name + QLatin1Char('?'));
    box->setInformativeText(message);
    // Qt sets the informative text in whatever format it guesses; a name with "<" must stay plain.
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->text() == message) label->setTextFormat(Qt::PlainText);
    // The confirm button is kept so the finished handler can tell a Quit press from Cancel, Esc or
    // closing.
    QPushButton* confirm = box->addButton(QStringLiteral("Quit ") + name, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setEscapeButton(cancel);
    ControlLook::adopt(box);
    // Using box as the context object ties the connection to the dialog's life.
    QObject::connect(box, &QMessageBox::finished, box, [box, confirm, quit = std::move(quit)] {
        if (box->clickedButton() == confirm) quit();
    });
    // open() returns at once rather than running its own event loop.
    box->open();
    return box;
}

} // namespace dormio
