#pragma once

#include <QGroupBox>

// A control that Qt provides as the window needs it: a group box only frames and captions
// its fields.
using TGroupBox = QGroupBox;
