#pragma once

class QGuiApplication;

// On Qt 6.4's Wayland platform, each window of the program waits, as it hides or goes, until
// Qt has taken the compositor's answer to the last frame it drew (at most 100 ms). Nothing on
// any other platform or Qt.
void waitForLastFramesOnWayland(QGuiApplication* app);
