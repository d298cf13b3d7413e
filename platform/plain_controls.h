#pragma once

#include <QGroupBox>
#include <QPushButton>

// Controls that Qt provides as the window needs them: outside a dialog no push button is a
// default button, and a group box only frames and captions its fields.
using TButton = QPushButton;
using TGroupBox = QGroupBox;
