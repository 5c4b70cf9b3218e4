#pragma once

// Shows the page the store names, and only that one. A change of page makes a fresh view of the new page
// (the old one goes with all it held) and cross-fades: the old page as it last showed fades out over the new
// one. It passes on the title the page gives itself.

#include "Dormio/Core/Page.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace dormio {

class CrossFade;
class Store;

class PageHost : public QWidget {
    Q_OBJECT
public:
    explicit PageHost(Store& store, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    Page shownPage() const { return shown_; }
    // The page's own window title, else its sidebar title.
    QString title() const;
    // How far the cross-fade to the page shown has come: 0 shows only the old page, 1 only the new one.
    qreal fade() const;

signals:
    void titleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage();

    Store& store_;
    QVBoxLayout* layout_;
    Page shown_;
    QPointer<QWidget> page_;
    QPointer<CrossFade> crossFade_;
};

} // namespace dormio
