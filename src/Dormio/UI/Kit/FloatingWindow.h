#pragma once

// A window that floats over the others around one content, edged and shadowed as the app's other floating
// surfaces are: the content stands on a card of its ground colour, rounded, with a strong rule round it and
// the soft shadow below. Where the desktop blends translucent windows, the shadow falls in a margin the
// window keeps round the card; where nothing blends, the window is the card alone, cut to its rounded shape,
// as a shadow would only show as an opaque band there.

#include "Dormio/UI/Kit/Theme.h"

#include <QWidget>

class QVBoxLayout;

namespace dormio {

class FloatingWindow : public QWidget {
public:
    static constexpr qreal radius = Theme::Radius::panel;

    // `content` draws on the card: its own ground is turned off.
    FloatingWindow(QWidget* content, DynamicColor ground, Qt::WindowFlags flags = Qt::Popup);

    // Lays the window out for a desktop that blends its translucent parts, or for one that does not.
    void setBlended(bool blended);
    bool isBlended() const { return blended_; }
    // Lays the window out round its content as it is now, as its next show would. Call it before placing a
    // hidden window by its card.
    void layOut();
    // Where the card lies in the window, as last laid out.
    QRect card() const;
    // Moves the window so that its card's top-left corner is at `topLeft`, in global coordinates.
    void moveCard(QPoint topLeft);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Card;
    void cutToCard();

    Card* card_;
    QWidget* content_;
    QVBoxLayout* layout_;
    bool blended_ = true;
};

} // namespace dormio
