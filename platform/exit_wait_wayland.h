#pragma once

// On Wayland, waits until every thread of Qt's that reads from the compositor has read once
// more (at most half a second), so that none is about to read as Qt's shutdown stops it. Call
// it as the application ends, before Qt's platform support goes. Nothing on other platforms.
void waitForWaylandReadersBeforeExit();
