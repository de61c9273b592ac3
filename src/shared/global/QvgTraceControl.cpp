#include "src/shared/global/QvgTraceControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"

RTL_CLASS_IMPL(TQvgAssertInfo, TObject)
RTL_CLASS_IMPL(TQvgTraceControl, TObject)

namespace {
const QString kTraceConfig = QStringLiteral("Trace Configuration");
const QString kAssertActive = QStringLiteral("Assert Active");
}  // namespace

// ---- Assertion switch

bool TQvgAssertInfo::GetActive() {
  if (!Loaded) {
    Active = VantorBoolValue(kTraceConfig, kAssertActive);
    Loaded = true;
  }
  return Active;
}

void TQvgAssertInfo::SetActive(bool value) {
  VantorBoolValueWrite(kTraceConfig, kAssertActive, value);
  Active = value;
}

TQvgAssertInfo* QvgAssertInfo() {
  static TQvgAssertInfo info;
  return &info;
}

void ClientAssert(bool condition, const QString& text) {
  if (!QvgAssertInfo()->GetActive() || condition) return;
  throw EQvgAssert(QStringLiteral("ASSERTION FAILURE: ") + text, MsgNoReadyText,
                   new TQvgMsgDebug(true, QString(), QString(), QStringLiteral("Core Client Error"), QString()));
}

// ---- The panel

QCheckBox* TQvgfrmTraceOptions::Category(QWidget* parent, const char* name, const char* caption, int bit) {
  auto* cb = new QCheckBox(QString::fromLatin1(caption), parent);
  cb->setObjectName(QString::fromLatin1(name));
  FCategories.push_back({cb, bit});
  return cb;
}

TQvgfrmTraceOptions::TQvgfrmTraceOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("QvgfrmTraceOptions"));
  setWindowTitle(QStringLiteral("Trace Control Panel"));
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };

  // Trace Output
  grpTraceOutput = new QGroupBox(QStringLiteral("Trace Output"), this);
  named(grpTraceOutput, "grpTraceOutput");
  lblOutputTo = new QLabel(QStringLiteral("Print output to:"), grpTraceOutput);
  named(lblOutputTo, "lblOutputTo");
  cbPrintTime = new QCheckBox(QStringLiteral("Show Timestamp"), grpTraceOutput);
  named(cbPrintTime, "cbPrintTime");
  cbLocalFile = new QCheckBox(QStringLiteral("Local File"), grpTraceOutput);
  named(cbLocalFile, "cbLocalFile");
  edtLocalFileName = new QLineEdit(grpTraceOutput);
  named(edtLocalFileName, "edtLocalFileName");
  cbMemo = new QCheckBox(QStringLiteral("Trace Window"), grpTraceOutput);
  named(cbMemo, "cbMemo");
  cbAppendTrace = new QCheckBox(QStringLiteral("Append Output"), grpTraceOutput);
  named(cbAppendTrace, "cbAppendTrace");
  cbxTroubleshootingWindow = new QCheckBox(QStringLiteral("Troubleshooting Window"), grpTraceOutput);
  named(cbxTroubleshootingWindow, "cbxTroubleshootingWindow");
  {
    auto* g = new QGridLayout(grpTraceOutput);
    g->addWidget(lblOutputTo, 0, 0);
    g->addWidget(cbPrintTime, 0, 1);
    g->addWidget(cbLocalFile, 1, 0);
    g->addWidget(edtLocalFileName, 1, 1, 1, 2);
    g->addWidget(cbMemo, 2, 0);
    g->addWidget(cbAppendTrace, 2, 1);
    g->addWidget(cbxTroubleshootingWindow, 2, 2);
  }

  // Trace Options: layers, classes/objects, level
  grpTraceOptions = new QGroupBox(QStringLiteral("Trace Options"), this);
  named(grpTraceOptions, "grpTraceOptions");
  grpTraceLayers = new QGroupBox(QStringLiteral("Trace Layers"), grpTraceOptions);
  named(grpTraceLayers, "grpTraceLayers");
  cbVisualComponents = Category(grpTraceLayers, "cbVisualComponents", "Visual Components", 0);
  cbVisualControllers = Category(grpTraceLayers, "cbVisualControllers", "Visual Controllers", 1);
  cbDataSets = Category(grpTraceLayers, "cbDataSets", "DataSets", 2);
  cbCache = Category(grpTraceLayers, "cbCache", "Cache", 3);
  cbConnectivity = Category(grpTraceLayers, "cbConnectivity", "Connectivity", 4);
  cbRPCs = Category(grpTraceLayers, "cbRPCs", "RPCs", 5);
  cbGlobal = Category(grpTraceLayers, "cbGlobal", "Global", 8);
  cbClasses = Category(grpTraceLayers, "cbClasses", "Classes", 6);
  cbObjects = Category(grpTraceLayers, "cbObjects", "Objects", 7);
  cbMessages = Category(grpTraceLayers, "cbMessages", "Messages", 9);
  cbSentRPCs = Category(grpTraceLayers, "cbSentRPCs", "Sent RPCs", 11);
  cbCacheLoading = Category(grpTraceLayers, "cbCacheLoading", "Cache loading", 12);
  cbKPIMonitoring = Category(grpTraceLayers, "cbKPIMonitoring", "KPI Monitoring", 13);
  cbPerfTest = Category(grpTraceLayers, "cbPerfTest", "Performance Test", 30);
  {
    auto* g = new QGridLayout(grpTraceLayers);
    const QCheckBox* boxes[] = {cbVisualComponents, cbVisualControllers, cbDataSets, cbCache,  cbConnectivity,
                                cbRPCs,             cbGlobal,            cbClasses,  cbObjects, cbMessages,
                                cbSentRPCs,         cbCacheLoading,      cbKPIMonitoring, cbPerfTest};
    int i = 0;
    for (const QCheckBox* b : boxes) {
      g->addWidget(const_cast<QCheckBox*>(b), i % 7, i / 7);
      ++i;
    }
  }
  grpTraceClasses = new QGroupBox(QStringLiteral("Classes/Objects"), grpTraceOptions);
  named(grpTraceClasses, "grpTraceClasses");
  cbClass = Category(grpTraceClasses, "cbClass", "Class", 17);
  cbFact = Category(grpTraceClasses, "cbFact", "Fact/Fact State", 18);
  cbSearch = Category(grpTraceClasses, "cbSearch", "Search", 20);
  cbOperation = Category(grpTraceClasses, "cbOperation", "Operation", 28);
  cbTriggers = Category(grpTraceClasses, "cbTriggers", "Triggers", 23);
  cbCSRPrompts = Category(grpTraceClasses, "cbCSRPrompts", "CSR Prompts", 25);
  cbError = Category(grpTraceClasses, "cbError", "Error", 26);
  cbSecurity = Category(grpTraceClasses, "cbSecurity", "Security", 27);
  cbFactBased = Category(grpTraceClasses, "cbFactBased", "Fact Based", 29);
  cbConfig = Category(grpTraceClasses, "cbConfig", "Config/Layout", 19);
  cbBusinessRules = Category(grpTraceClasses, "cbBusinessRules", "Business Rules", 21);
  cbImportExport = Category(grpTraceClasses, "cbImportExport", "Import/Export", 22);
  cbHierarchy = Category(grpTraceClasses, "cbHierarchy", "Hierarchy", 24);
  cbAll = new QCheckBox(QStringLiteral("All"), grpTraceClasses);
  named(cbAll, "cbAll");
  {
    auto* g = new QGridLayout(grpTraceClasses);
    int i = 0;
    for (QCheckBox* b : ClassBoxes()) {
      g->addWidget(b, i % 7, i / 7);
      ++i;
    }
    g->addWidget(cbAll, 6, 1);
  }
  grpTraceLevel = new QGroupBox(QStringLiteral("Trace Level"), grpTraceOptions);
  named(grpTraceLevel, "grpTraceLevel");
  cbPerformance = Category(grpTraceLevel, "cbPerformance", "Performance", 14);
  cbAssertions = Category(grpTraceLevel, "cbAssertions", "Assertions", 15);
  cbExceptions = Category(grpTraceLevel, "cbExceptions", "Exceptions", 16);
  {
    auto* v = new QVBoxLayout(grpTraceLevel);
    v->addWidget(cbPerformance);
    v->addWidget(cbAssertions);
    v->addWidget(cbExceptions);
    v->addStretch();
  }
  {
    auto* h = new QHBoxLayout(grpTraceOptions);
    h->addWidget(grpTraceLayers);
    h->addWidget(grpTraceClasses);
    h->addWidget(grpTraceLevel);
  }

  // Debugging
  grpTrace = new QGroupBox(QStringLiteral("Debugging"), this);
  named(grpTrace, "grpTrace");
  cbEnableTrace = new QCheckBox(QStringLiteral("Enable Trace"), grpTrace);
  named(cbEnableTrace, "cbEnableTrace");
  cbDisplayAsserts = new QCheckBox(QStringLiteral("Display Asserts"), grpTrace);
  named(cbDisplayAsserts, "cbDisplayAsserts");
  {
    auto* v = new QVBoxLayout(grpTrace);
    v->addWidget(cbEnableTrace);
    v->addWidget(cbDisplayAsserts);
  }

  // Class lists
  auto makeListGroup = [&](QGroupBox*& grp, const char* grpName, const char* caption, QLabel*& lbl,
                           const char* lblName, const char* lblCaption, QLineEdit*& edt, const char* edtName,
                           QPushButton*& add, const char* addName, QListWidget*& lst, const char* lstName,
                           QPushButton*& del, const char* delName) {
    grp = new QGroupBox(QString::fromLatin1(caption), this);
    named(grp, grpName);
    lbl = new QLabel(QString::fromLatin1(lblCaption), grp);
    named(lbl, lblName);
    edt = new QLineEdit(grp);
    named(edt, edtName);
    add = new QPushButton(QStringLiteral("Add"), grp);
    named(add, addName);
    lst = new QListWidget(grp);
    named(lst, lstName);
    del = new QPushButton(QStringLiteral("Delete"), grp);
    named(del, delName);
    add->setAutoDefault(false);
    del->setAutoDefault(false);
    auto* g = new QGridLayout(grp);
    g->addWidget(lbl, 0, 0, 1, 2);
    g->addWidget(edt, 1, 0);
    g->addWidget(add, 1, 1);
    g->addWidget(lst, 2, 0);
    g->addWidget(del, 2, 1, Qt::AlignTop);
  };
  makeListGroup(grpSpecific, "grpSpecific", "Specific Class Tracing", lblClasses, "lblClasses", "Classes to Trace",
                edtClass, "edtClass", btnAddClass, "btnAddClass", lstClasses, "lstClasses", btnDeleteClass,
                "btnDeleteClass");
  makeListGroup(grpAncestors, "grpAncestors", "Tracing with Ancestors", lblAncestors, "lblAncestors",
                "Classes with Ancestors", edtAncestor, "edtAncestor", btnAncestorAdd, "btnAncestorAdd",
                lstAncestors, "lstAncestors", btnAncestorDelete, "btnAncestorDelete");

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  named(btnOK, "btnOK");
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  named(btnCancel, "btnCancel");
  btnCancel->setAutoDefault(false);
  MakeDefault(btnOK);

  auto* root = new QGridLayout(this);
  root->addWidget(grpTraceOutput, 0, 0);
  root->addWidget(grpTrace, 0, 1);
  root->addWidget(grpTraceOptions, 1, 0, 1, 2);
  root->addWidget(grpSpecific, 2, 0);
  root->addWidget(grpAncestors, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  root->addLayout(buttons, 3, 0, 1, 2);

  // Tab order follows the reading order of the panel.
  QWidget* order[] = {cbPrintTime, cbLocalFile, edtLocalFileName, cbMemo, cbAppendTrace, cbxTroubleshootingWindow,
                      cbEnableTrace, cbDisplayAsserts, edtClass, btnAddClass, lstClasses, btnDeleteClass,
                      edtAncestor, btnAncestorAdd, lstAncestors, btnAncestorDelete, btnOK, btnCancel};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(cbEnableTrace, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
  connect(cbDisplayAsserts, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
  connect(cbClasses, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
  connect(cbObjects, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
  connect(cbAll, &QCheckBox::clicked, this, [this] { cbAllClick(); });
  connect(cbLocalFile, &QCheckBox::clicked, this, [this] { cbLocalFileClick(); });
  connect(btnAddClass, &QPushButton::clicked, this, [this] { btnAddClassClick(); });
  connect(btnAncestorAdd, &QPushButton::clicked, this, [this] { btnAncestorAddClick(); });
  connect(btnDeleteClass, &QPushButton::clicked, this, [this] { btnDeleteClassClick(); });
  connect(btnAncestorDelete, &QPushButton::clicked, this, [this] { btnAncestorDeleteClick(); });
  connect(edtClass, &QLineEdit::textEdited, this, [this] { MakeDefault(btnAddClass); });
  connect(edtAncestor, &QLineEdit::textEdited, this, [this] { MakeDefault(btnAncestorAdd); });
  connect(lstClasses, &QListWidget::itemClicked, this, [this] { MakeDefault(btnDeleteClass); });
  connect(lstAncestors, &QListWidget::itemClicked, this, [this] { MakeDefault(btnAncestorDelete); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<QCheckBox*> TQvgfrmTraceOptions::ClassBoxes() const {
  return {cbClass, cbFact,  cbSearch,    cbOperation, cbTriggers,     cbCSRPrompts,   cbError,
          cbSecurity, cbFactBased, cbConfig, cbBusinessRules, cbImportExport, cbHierarchy};
}

void TQvgfrmTraceOptions::MakeDefault(QPushButton* button) {
  for (QPushButton* b : findChildren<QPushButton*>()) b->setDefault(b == button);
}

void TQvgfrmTraceOptions::UpdateEnabling() {
  const bool on = cbEnableTrace->isChecked();
  auto enable = [](QGroupBox* grp, bool value) {
    grp->setEnabled(value);
    for (QWidget* w : grp->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(value);
  };
  enable(grpTraceLayers, on);
  enable(grpTraceClasses, on && (cbClasses->isChecked() || cbObjects->isChecked()));
  enable(grpTraceLevel, on);
  enable(grpSpecific, on);
  enable(grpAncestors, on);
}

void TQvgfrmTraceOptions::cbAllClick() {
  for (QCheckBox* b : ClassBoxes()) b->setChecked(cbAll->isChecked());
}

void TQvgfrmTraceOptions::cbLocalFileClick() { edtLocalFileName->setEnabled(cbLocalFile->isChecked()); }

void TQvgfrmTraceOptions::AddTo(QLineEdit* edit, QListWidget* list) {
  if (edit->text().isEmpty()) return;
  list->addItem(edit->text());  // duplicates are the user's choice
  list->setCurrentRow(-1);
  list->clearSelection();
}

void TQvgfrmTraceOptions::DeleteFrom(QListWidget* list) {
  const int row = list->currentRow();
  if (row < 0 || !list->item(row) || !list->item(row)->isSelected()) return;
  delete list->takeItem(row);
  const int next = qMin(row, list->count() - 1);
  list->setCurrentRow(next);
  if (next >= 0) list->item(next)->setSelected(true);
}

void TQvgfrmTraceOptions::btnAddClassClick() { AddTo(edtClass, lstClasses); }
void TQvgfrmTraceOptions::btnAncestorAddClick() { AddTo(edtAncestor, lstAncestors); }
void TQvgfrmTraceOptions::btnDeleteClassClick() { DeleteFrom(lstClasses); }
void TQvgfrmTraceOptions::btnAncestorDeleteClick() { DeleteFrom(lstAncestors); }

void TQvgfrmTraceOptions::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      btnCancel->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      for (QPushButton* b : findChildren<QPushButton*>())
        if (b->isDefault() && b->isEnabled()) {
          b->click();
          return;
        }
      btnOK->click();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// ---- Controller

TQvgTraceControl* QvgTraceControl() {
  static TQvgTraceControl control;
  return &control;
}

void TQvgTraceControl::ShowOptions() {
  TraceScope ts("ShowOptions", TraceContext{StaticClass(), this, tcVisualControllers});
  auto form = std::make_unique<TQvgfrmTraceOptions>();
  FForm = form.get();
  try {
    LoadOptions();
    if (vcl::ShowModal(FForm) == QDialog::Accepted) SaveOptions();
  } catch (...) {
    FForm = nullptr;
    throw;
  }
  FForm = nullptr;
}

void TQvgTraceControl::LoadOptions() {
  TQvgfrmTraceOptions& f = *FForm;
  TQvgTrace* trace = QvgTrace();
  f.cbEnableTrace->setChecked(trace->Active());
  f.cbLocalFile->setChecked(trace->OutputToFile);
  f.edtLocalFileName->setEnabled(f.cbLocalFile->isChecked());
  f.edtLocalFileName->setText(trace->LocalFilename);
  f.cbPrintTime->setChecked(trace->PrintTime);
  f.cbMemo->setChecked(trace->OutputToWindow);
  f.cbxTroubleshootingWindow->setChecked(trace->OutputToTroubleshooting);
  f.cbAppendTrace->setChecked(trace->TraceAppend);
  f.cbDisplayAsserts->setChecked(QvgAssertInfo()->GetActive());
  const quint32 flags = trace->Flags();
  for (const auto& c : f.CategoryBoxes()) c.Box->setChecked((flags >> c.Bit) & 1u);
  f.UpdateEnabling();
  f.lstClasses->clear();
  for (const QString& n : trace->ClassList()) f.lstClasses->insertItem(0, n);
  f.lstAncestors->clear();
  for (const QString& n : trace->ClassAndAncestorList()) f.lstAncestors->insertItem(0, n);
}

void TQvgTraceControl::SaveOptions() {
  TQvgfrmTraceOptions& f = *FForm;
  TQvgTrace* trace = QvgTrace();
  trace->SetOutputToFile(f.cbLocalFile->isChecked());
  trace->SetLocalFilename(f.edtLocalFileName->text());
  trace->PrintTime = f.cbPrintTime->isChecked();
  trace->SetOutputToWindow(f.cbMemo->isChecked());
  trace->TraceAppend = f.cbAppendTrace->isChecked();
  trace->OutputToTroubleshooting = f.cbxTroubleshootingWindow->isChecked();
  quint32 flags = trace->Flags();
  for (const auto& c : f.CategoryBoxes()) {
    if (c.Box->isChecked())
      flags |= 1u << c.Bit;
    else
      flags &= ~(1u << c.Bit);
  }
  trace->SetFlags(flags);
  auto items = [](QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  };
  trace->SetClassList(items(f.lstClasses));
  trace->SetClassAndAncestorList(items(f.lstAncestors));
  QvgAssertInfo()->SetActive(f.cbDisplayAsserts->isChecked());
  trace->SetActive(f.cbEnableTrace->isChecked());
  try {
    trace->SaveSettings();
  } catch (...) {
  }
  trace->ApplySettings();
}
