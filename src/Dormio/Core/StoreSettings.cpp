/*
 * Each setting is read from and written to `settings_` through its `Settings` key, and each setter
 * except the last emits its change signal. Changing a night hour starts a new log read, because
 * the nights are built from that window. The energy settings start or stop the recorder.
 */
#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/Settings.h"
#include "Dormio/Core/Store.h"

namespace dormio {

int Store::nightStartHour() const {
    return Settings::nightStartHour.read(settings_);
}
int Store::nightEndHour() const {
    return Settings::nightEndHour.read(settings_);
}
int Store::sampleMinutes() const {
    return Settings::sampleMinutes.read(settings_);
}
bool Store::trackEnergy() const {
    return Settings::trackEnergy.read(settings_);
}
bool Store::showMenuBar() const {
    return Settings::showMenuBar.read(settings_);
}
bool Store::welcomeDone() const {
    return Settings::welcomeDone.read(settings_);
}
bool Store::keepsRunningNoticeShown() const {
    return Settings::keepsRunningNoticeShown.read(settings_);
}

void Store::setNightStartHour(int hour) {
    Settings::nightStartHour.write(settings_, hour);
    emit nightStartHourChanged();
    // The log is read again with the new window; a read already running queues one more rather
    // than starting a second.
    refreshLog();
}
void Store::setNightEndHour(int hour) {
    Settings::nightEndHour.write(settings_, hour);
    emit nightEndHourChanged();
    refreshLog();
}
void Store::setSampleMinutes(int minutes) {
    Settings::sampleMinutes.write(settings_, minutes);
    emit sampleMinutesChanged();
    // The recorder restarts with the new interval only while tracking is on and demo mode is off.
    if (trackEnergy() && !dormioDemo_.demo()) energy_->start(sampleMinutes());
}
void Store::setTrackEnergy(bool on) {
    Settings::trackEnergy.write(settings_, on);
    emit trackEnergyChanged();
    // Demo mode stops the recorder even when tracking is on.
    if (trackEnergy() && !dormioDemo_.demo())
        energy_->start(sampleMinutes());
    else
        energy_->stop();
}
void Store::setShowMenuBar(bool show) {
    Settings::showMenuBar.write(settings_, show);
    emit showMenuBarChanged();
}
void Store::setWelcomeDone(bool done) {
    Settings::welcomeDone.write(settings_, done);
    emit welcomeDoneChanged();
}
void Store::setKeepsRunningNoticeShown(bool shown) {
    // No signal is emitted for this setting.
    Settings::keepsRunningNoticeShown.write(settings_, shown);
}

} // namespace dormio
