#pragma once

// An on/off switch: a pill whose knob slides to the trailing end when on. A click announces itself with
// `clicked`; a caller whose setting is decided elsewhere sets the state it learns back with setChecked.

#include "Dormio/UI/Kit/Motion.h"
#include "Dormio/UI/Kit/Theme.h"

#include <QAbstractButton>

class QPainter;

namespace dormio {

class Switch : public QAbstractButton {
public:
    static constexpr QSize trackSize{32, 18};
    // Between the track and the ring of keyboard focus round it: on the filled track a ring would not show.
    static constexpr int ringGap = int(Theme::Space::xxs);
    static constexpr QSize fixedSize = trackSize + QSize(2 * ringGap, 2 * ringGap);
    // A switch out of reach fades to this, its title with it.
    static constexpr qreal disabledOpacity = 0.45;

    // `name` is read by assistive technologies; the switch shows no text.
    explicit Switch(const QString& name, QWidget* parent = nullptr);

    qreal knobProgress() const { return knob_.value(); } // 0 off, 1 on
    // The pill in the middle of `frame` (of the switch's fixed size), its knob `on` of the way to the
    // trailing end, with the ring of keyboard focus round it on the frame's edge when `focused`.
    static void paint(QPainter& painter, const QRectF& frame, qreal on, bool focused);

    QSize sizeHint() const override { return fixedSize; }
    QSize minimumSizeHint() const override { return fixedSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    Motion::Value knob_;
};

} // namespace dormio
