#pragma once

// Qt's own controls drawn as the app draws its own, so that they sit beside the kit's unchanged: check
// boxes as its toggles, push buttons as its quiet buttons, pop-up menus and tab strips rounded in the
// theme's colours with a ring for keyboard focus. They stay Qt's controls for the keyboard and for
// assistive technology; only their look is the app's.

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QMessageBox;
class QTabBar;

namespace dormio::ControlLook {

void adopt(QAbstractButton* control);
// The check box as the app's switch, at the trailing end of its line with its title at the leading end.
void adoptAsSwitch(QCheckBox* box);
void adopt(QComboBox* menu);
void adopt(QTabBar* tabs);
// The box's symbol, if it has one, over its question in the app's strong body type, its message and then its
// buttons as the app's buttons, the default one filled, none with a stock icon, all on the box's one leading
// edge; its title bar names the app. Call it once the box has its texts and buttons: Qt lays a box out again
// when they change.
void adopt(QMessageBox* box);

} // namespace dormio::ControlLook
