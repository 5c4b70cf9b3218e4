#pragma once

// The kit's branded button: the default action of a kit window, filled with the first of the brand colours
// the application handed the kit at launch (the desktop's accent colour until it does), so that the kit's
// windows carry the application's colour without knowing its look. It keeps the desktop button's size, so
// that it stands level with the buttons beside it.

#include <QPushButton>

namespace dormio {

class BrandedButton : public QPushButton {
    // So that findChild and qobject_cast tell it from the plain buttons beside it.
    Q_OBJECT

public:
    explicit BrandedButton(QWidget* parent = nullptr);

    // The label's ink on `fill`: white, or near black on a light brand colour.
    static QColor ink(const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace dormio
