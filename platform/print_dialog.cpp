#include "print_dialog.h"

#include <QPageLayout>
#include <QPrintDialog>

namespace {

// Qt's print dialog with no page-range choice. Qt's Unix dialog (measured: Qt 6.4.2 and Qt
// 6.8.2 alike) shows its "Print range" group and enables "Pages from ... to" whenever the
// page-range option is off (it leaves the range to the print server), so the group is hidden
// each time the dialog has set up its widgets, that is after it has been made visible. Its
// only other choice would be "All", which is what is printed anyway. The names are Qt's own,
// from its dialog layout (the same in both).
class PrintDialogWithoutRange : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible);
        if (!visible)
            return;
        if (auto* range = findChild<QWidget*>(QStringLiteral("gbPrintRange")))
            range->hide();
    }
};

// What Qt's Unix print dialog changes on the printer while it is open, before the user has
// confirmed anything: picking another printer in its list sets the printer's name and output
// format at once, and the new printer may bring its own page size, duplex and colour mode.
// A cancelled dialog has to leave all of it as it was (measured with Qt 6.4.2).
class PrinterChoice {
public:
    explicit PrinterChoice(QPrinter& printer)
        : format_(printer.outputFormat()), name_(printer.printerName()),
          layout_(printer.pageLayout()), duplex_(printer.duplex()), color_(printer.colorMode()) {}

    void restore(QPrinter& printer) const {
        printer.setOutputFormat(format_);
        if (format_ == QPrinter::NativeFormat)
            printer.setPrinterName(name_);
        printer.setPageLayout(layout_);
        printer.setDuplex(duplex_);
        printer.setColorMode(color_);
    }

private:
    QPrinter::OutputFormat format_;
    QString name_;
    QPageLayout layout_;
    QPrinter::DuplexMode duplex_;
    QPrinter::ColorMode color_;
};

} // namespace

TPrintDialog::TPrintDialog(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setVisible(false);
}

TPrintDialog::~TPrintDialog() = default;

void TPrintDialog::setCollate(bool on) {
    collate_ = on;
    if (printer_)
        printer_->setCollateCopies(on);
}

bool TPrintDialog::PrintToFile() const {
    return printer_ ? printer_->outputFormat() == QPrinter::PdfFormat : printToFile_;
}

void TPrintDialog::setPrintToFile(bool on) {
    printToFile_ = on;
    if (printer_)
        printer_->setOutputFormat(on ? QPrinter::PdfFormat : QPrinter::NativeFormat);
}

QPrinter& TPrintDialog::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>();
        setCollate(collate_);
        setPrintToFile(printToFile_);
    }
    return *printer_;
}

bool TPrintDialog::Execute() {
    const PrinterChoice before(printer());
    PrintDialogWithoutRange dialog(&printer(), window());
    // Collation and the file target may be chosen; page ranges, the selection and the
    // current page may not.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() == QDialog::Accepted)
        return true;
    before.restore(printer());
    return false;
}
