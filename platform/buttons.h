#pragma once

#include <QGroupBox>
#include <QPushButton>

// Plain Qt controls serve as they are: outside a dialog no push button is a default button.
using TButton = QPushButton;
using TGroupBox = QGroupBox;
