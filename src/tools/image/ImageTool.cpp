#include "src/tools/image/ImageTool.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/PictureHelpers.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/FlatDetailFields.h"

// The window: controls, trees, details and the commands; the writes, the
// file loading, the checks and the zoom window are in ImageToolEdit.cpp.

using namespace image;

namespace {
// The class definitions are read before the window is made.
QObject* LoadImageClasses(QObject* owner) {
  TRDataMan* dm = GetDataMan();
  for (int classKey : {TQvaFrmImage::ImageClass, TQvaFrmImage::SecurityGroupClass}) dm->LoadClass(classKey);
  return owner;
}
}  // namespace

TQvaFrmImage::TQvaFrmImage(QObject* owner)
    : TfrmFlatObjectsMaint(LoadImageClasses(owner), {ImageClass, NameFact, DisplayNameFact}) {
  FNewObjectsModified = false;
  FUndoAnswerWhenRefused = false;
  Traced trace(this, "FormCreate");
  setObjectName(QStringLiteral("QvaFrmImage"));
  SetCaption(QStringLiteral("Image Tool"));
  HelpContext = 10016;
  TabSheet1->SetCaption(QStringLiteral("Image"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));

  QWidget* p = DetailPanel;
  const TFlatDetailFields fields(p, {.DescriptionLength = 100, .SecurityGroup = "cmbSecGroup"});
  fields.Take(edtName, edtDisplayName, edtDesc, edtObjKey, edtLastMod, edtLastModUser, lblLastMod);
  cmbSecGroup = fields.SecurityGroup;
  FDateLabel = lblLastMod;
  auto info = [&](const char* name) {
    auto* e = Named(new TEdit(p), name);
    e->SetReadOnly(true);
    return e;
  };
  edtFormat = info("edtFormat");
  edtSize = info("edtSize");
  edtDimensions = info("edtDimensions");
  btnFindImage = Named(new TButton(p), "btnFindImage");
  btnFindImage->SetCaption(QStringLiteral("Load Image File"));
  btnZoom = Named(new TButton(p), "btnZoom");
  btnZoom->SetCaption(QStringLiteral("Zoom Image"));
  btnZoom->setLayoutDirection(Qt::RightToLeft);  // its glyph on the right
  btnZoom->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
  lblFormat = NewLabel(p, QStringLiteral("Format"));

  grpPreview = Named(new TGroupBox(p), "grpPreview");
  grpPreview->SetCaption(QStringLiteral("Image Preview"));
  imgImage = Named(new TImage(grpPreview), "imgImage");
  imgImage->Center = true;
  imgImage->Proportional = true;
  imgImage->Stretch = true;
  (new QVBoxLayout(grpPreview))->addWidget(imgImage);

  dlgOpenImage = new TOpenDialog(this);
  dlgOpenImage->setObjectName(QStringLiteral("dlgOpenImage"));
  dlgOpenImage->DefaultExt = QStringLiteral("bmp");
  dlgOpenImage->Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
  dlgOpenImage->FileMustExist = true;

  // ---- Layout: labels left of their controls.
  auto* grid = new QGridLayout(p);
  int row = 0;
  fields.PutNames(grid, row);
  fields.Put(grid, row, QStringLiteral("Security Group"), cmbSecGroup);
  {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnFindImage);
    buttons->addWidget(btnZoom);
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 1);
  }
  grid->addWidget(grpPreview, row, 0, 1, 2);
  grid->setRowStretch(row++, 1);
  {
    auto* line = new QHBoxLayout;
    line->addWidget(edtSize);
    line->addWidget(NewLabel(p, QStringLiteral("Dimensions")));
    line->addWidget(edtDimensions);
    line->addWidget(lblFormat);
    line->addWidget(edtFormat);
    line->addStretch(1);
    grid->addWidget(NewLabel(p, QStringLiteral("Size")), row, 0);
    grid->addLayout(line, row++, 1);
  }
  fields.PutKey(grid, row);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 110);
  grpPreview->setMinimumHeight(200);
  // The format is kept, not shown.
  edtFormat->hide();
  lblFormat->hide();
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 2);
  }

  // ---- Tags: the fact each control writes.
  tvCurrent->SetTag(NameFact);
  UseNameEdit(edtName, NameFact);
  edtName->SetTag(NameFact);
  edtDisplayName->SetTag(DisplayNameFact);
  edtDesc->SetTag(DescriptionFact);
  cmbSecGroup->SetTag(SecurityGroupFact);

  // ---- Events
  for (TEdit* e : {edtName, edtDisplayName, edtDesc}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
    e->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  }
  cmbSecGroup->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  btnFindImage->OnClick = [this](QObject*) { btnFindImageClick(); };
  btnZoom->OnClick = [this](QObject*) { btnZoomClick(); };


  resize(830, 560);
}

void TQvaFrmImage::InitialiseTool() { edtDisplayName->setFont(GlobalFont()); }

// ---- Values

QString TQvaFrmImage::TextOf(int fact) {
  QString text;
  if (!NoCurrentObject()) GetDataMan()->GetObjStrVal(ImageClass, Key(), fact, text);
  return text;
}

bool TQvaFrmImage::IsImageReadOnly() {
  if (NoCurrentObject()) return true;
  TRDataMan* dm = GetDataMan();
  return FReadOnly || !FEditMode || dm->IsObsolete(ImageClass, Key()) || dm->IsSystemObject(ImageClass, Key(), true);
}

// ---- Trees

bool TQvaFrmImage::TreeName(int key, QString& name) {
  GetDataMan()->GetObjectName(ImageClass, key, name);
  return !name.isEmpty();
}

void TQvaFrmImage::FillListView() {
  ReloadNames();
  TfrmFlatObjectsMaint::FillListView();
}

void TQvaFrmImage::ReloadNames() {
  // The names come again: no tree change is taken for the user's.
  const QScopedValueRollback filling(FFilling, true);
  GetDataMan()->ReloadNames(ImageClass);
}

// ---- Details

void TQvaFrmImage::ShowDimensions() {
  const TPicture& picture = imgImage->Picture();
  edtDimensions->SetText(picture.Empty() ? QString()
                                         : QStringLiteral("%1 x %2").arg(picture.Height()).arg(picture.Width()));
}

void TQvaFrmImage::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  if (NoCurrentObject()) {
    for (TEdit* e : {edtName, edtDisplayName, edtDesc, edtFormat, edtSize, edtDimensions, edtObjKey, edtLastMod,
                     edtLastModUser})
      e->SetText(QString());
    ShowDateCaption(false);
    cmbSecGroup->SetItemIndex(-1);
    ClearPicture(imgImage);
    UpdateControlStates();
    return;
  }
  const int key = Key();
  dm->GetFullObject(ImageClass, key, false, false);
  edtObjKey->SetText(QString::number(key));
  const QString name = TextOf(NameFact);
  edtName->SetText(name);
  if (FCurrentNode) FCurrentNode->SetText(name);
  edtDisplayName->SetText(TextOf(DisplayNameFact));
  edtDesc->SetText(TextOf(DescriptionFact));
  ShowLastModified(key, edtLastMod, ObsoleteDateFact, LastModifiedFact);
  const int user = dm->GetObjRefKey(ImageClass, key, ModUserFact);
  edtLastModUser->SetText(user >= 1 ? UserLogin(user) : QString());
  FillClassObjectCombo(SecurityGroupClass, cmbSecGroup);
  const int group = dm->GetObjRefKey(ImageClass, key, SecurityGroupFact);
  cmbSecGroup->SetItemIndex(group >= 1 ? cmbSecGroup->Items().IndexOfObject(group) : -1);
  LoadPictureFromFact(ImageClass, key, PictureFact, imgImage);
  ShowDimensions();
  edtFormat->SetText(TextOf(FormatFact));
  edtSize->SetText(dm->IsNull(ImageClass, key, SizeFact)
                       ? QString()
                       : QStringLiteral("%1 bytes").arg(dm->GetObjIntVal(ImageClass, key, SizeFact)));
  UpdateControlStates();
}

void TQvaFrmImage::UpdateControlStates() {
  const bool shown = !NoCurrentObject();
  const bool fixed = IsImageReadOnly();
  for (QWidget* w : std::initializer_list<QWidget*>{edtName, edtDisplayName, edtDesc, cmbSecGroup, edtFormat, edtSize,
                                                  edtDimensions, edtObjKey, edtLastMod, edtLastModUser})
    w->setEnabled(shown);
  for (TEdit* e : {edtName, edtDisplayName, edtDesc}) e->SetReadOnly(fixed);
  cmbSecGroup->SetReadOnly(fixed);
  btnFindImage->setEnabled(shown && !fixed);
  btnZoom->setEnabled(shown && Key() >= 1);
}

// ---- Commands

QString TQvaFrmImage::NewObjectName(int key) {
  QString name;
  MakeNewObjectName(ImageClass, key, name);
  return name;
}

void TQvaFrmImage::WriteNewObject(int key, const QString&) {
  TRDataMan* dm = GetDataMan();
  QString description;
  MakeDescription(ImageClass, key, description);
  dm->SetObjVal(ImageClass, key, DescriptionFact, 0, description);
  dm->SetNull(ImageClass, key, PictureFact, true);
}

QString TQvaFrmImage::CopyObjectName(int source, int copy, const QString&) {
  QString name;
  MakeCopyName(ImageClass, source, copy, name);
  return name;
}

void TQvaFrmImage::NameWritten(const QString& name) {
  if (SetObjectText(DisplayNameFact, name, 0)) edtDisplayName->SetText(name);
}

void TQvaFrmImage::ControlRecycling() {
  Traced trace(this, "ControlRecycling");
  ToggleObsolete();
}

void TQvaFrmImage::ToggleObsolete() {
  Traced trace(this, "ToggleObsolete");
  activateWindow();
  FlipObsolete();
}

bool TQvaFrmImage::Undo() {
  if (NoCurrentObject()) {
    activateWindow();
    return false;
  }
  return TfrmFlatObjectsMaint::Undo();
}

void TQvaFrmImage::Rename() {
  Traced trace(this, "Rename");
  activateWindow();
  if (IsObsoletePageActive() || NoCurrentObject()) return;
  if (LockStillCurrent())
    if (TTreeNode* node = tvCurrent->Selected()) node->EditText();
}

void TQvaFrmImage::FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) {
  if (classKey == ImageClass && GetDataMan()->ObjNotFound(ImageClass, objKey)) {
    activateWindow();
    return;
  }
  TfrmFlatObjectsMaint::FocusOnError(classKey, tabClass, objKey, options);
}

void RegisterImageTool() {
  RegisterToolWindow(TQvaFrmImage::ImageClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TQvaFrmImage>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
