#pragma once

// The "Last Night" page: the selected night as one scrolling column (header, then the night's body), or,
// while there is no night, the reading placeholder or an empty state that says why. A change of night
// cross-fades the body; a change of the live holders touches nothing here.

#include "Dormio/Core/System/DataSources.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace dormio {

class EmptyState;
class NightBody;
class NightHeader;
class PageScroll;
class Store;
struct Night;

class NightPage : public QWidget {
public:
    enum class Showing { night, loading, empty };

    static constexpr qreal wideFrom = 900;
    // The column's content width on a page `available` wide: inside the column's limit and 32 on either side.
    static qreal contentWidth(qreal available);

    explicit NightPage(Store& store, QWidget* parent = nullptr);
    ~NightPage() override;

    Showing showing() const { return showing_; }
    bool wide() const;
    PageScroll* scroller() const { return parts_.scroller; }
    NightHeader* header() const { return parts_.header; }
    NightBody* body() const { return parts_.body; }
    EmptyState* emptyState() const { return parts_.empty; }
    // Whether the old night's body is still fading out.
    bool crossFading() const { return fade_ != nullptr; }
    // The widget carrying a scroll id: "top", "kept", "bottom" or the night's id.
    QWidget* scrollTarget(const QString& id) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The parts of the view shown that the page reaches into. All of them stand inside the view and go with
    // it, so they are forgotten together whenever another view takes its place.
    struct Parts {
        PageScroll* scroller = nullptr;
        QWidget* column = nullptr; // the scroller's paper, which the column of blocks stands on
        NightHeader* header = nullptr;
        NightBody* body = nullptr;
        NightBody* spare = nullptr; // the body of the night before, hidden
        QWidget* bottom = nullptr;
        EmptyState* empty = nullptr;
    };

    void refresh();
    void present(Showing showing, QWidget* view, Parts parts);
    void showNight(const Night& night);
    void replaceBody(const Night& night);
    NightBody* nextBody(const Night& night);
    void followSnapshotScroll();

    Store& store_;
    Showing showing_ = Showing::loading;
    DataSources loadingSources_; // what the reading placeholder names
    qreal width_ = 1000;         // the column's content width; before any measurement the page lays out wide
    QVBoxLayout* frame_;
    QWidget* view_ = nullptr;
    Parts parts_;
    QPointer<QWidget> fade_;
    QPointer<QObject> easedScroll_;
};

} // namespace dormio
