#pragma once

// "About Dormio": the application's icon, its name, its version and what it does, in the app's own type,
// with one button that closes it.

#include <QDialog>

namespace dormio {

class Label;

class AboutBox : public QDialog {
public:
    static constexpr int width = 360;

    explicit AboutBox(QWidget* parent = nullptr);

    // "Version 1.0.0", or nothing when the application names no version.
    static QString versionText();
    static QString summary();
};

} // namespace dormio
