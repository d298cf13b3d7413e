#include "print_dialog.h"

#include <QPrintDialog>

TPrintDialog::TPrintDialog(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setVisible(false);
}

void TPrintDialog::setPrintToFile(bool on) {
    printer_.setOutputFormat(on ? QPrinter::PdfFormat : QPrinter::NativeFormat);
}

bool TPrintDialog::Execute() {
    QPrintDialog dialog(&printer_, window());
    // Collation and the file target may be chosen; page ranges and the selection may not.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}
