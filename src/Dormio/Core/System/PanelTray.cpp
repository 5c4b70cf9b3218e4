/*
 * Holds whether the tray exists and emits a signal only when that changes.
 */
#include "Dormio/Core/System/PanelTray.h"

namespace dormio {

void PanelTray::setAvailable(bool available) {
    if (available_ == available) return;
    available_ = available;
    emit availableChanged();
}

} // namespace dormio
