#include "src/toolkit/QvaCategories.h"

#include <QStyle>
#include <algorithm>
#include <functional>

#include "src/data/RDataMan.h"
#include "src/data/RSetByHand.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/BaseFrame.h"
#include "src/toolkit/FrameController.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/QvaMsgTextFuncs.h"
#include "src/toolkit/ToolHost.h"

namespace {

constexpr int ConfigClass = 3, ConfigItemCategoriesAttr = 30016, ClassCategoriesAttr = 10052;
constexpr int CategoryNameFact = 992, CategoryCodeFact = 996, CategoryDescriptionFact = 989, CategoryKindFact = 994;
constexpr int MsgOk = 40715, MsgCancel = 40716, MsgSystemCategory = 41587, MsgInvalidName = 41692;
constexpr int ParamLabel = 23;
// The configuration key MergeCategories is given for objects of other classes.
constexpr int NoConfigKey = static_cast<int>(0x80000000u);

constexpr QChar Delimiter = QLatin1Char(CategorySeparator);

TraceContext CategoriesTrace() { return {nullptr, nullptr, tcVisualControllers}; }

// Adds an item at its place in the alphabetical (case-blind) order; answers its row.
int AddSorted(TListBox* list, const QString& name, int key) {
  list->AddObject(name, key);
  int row = 0;
  while (row < list->Count() - 1 && QString::compare(list->Strings(row), name, Qt::CaseInsensitive) <= 0) ++row;
  if (row < list->Count() - 1) list->insertItem(row, list->takeItem(list->Count() - 1));
  return row;
}

int IndexOfName(const TListBox* list, const QString& name) {
  for (int i = 0; i < list->Count(); ++i)
    if (QString::compare(list->Strings(i), name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The rows of the selected items, highest first, so deleting them in turn keeps the others' rows.
std::vector<int> SelectedRows(const TListBox* list) {
  std::vector<int> rows;
  for (int i = 0; i < list->Count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i);
  std::reverse(rows.begin(), rows.end());
  return rows;
}

void SelectFirst(TListBox* list) {
  if (list->Count() > 0) list->SetItemIndex(0);
}

void ConfigureList(TListBox* list, const char* name) {
  list->setObjectName(QString::fromLatin1(name));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QString CatalogueCaption(int msgNo) {
  QString text;
  GetMsgText(msgNo, text);
  return MakeMenuCaption(text);
}

// Both dialogs: OK and Cancel from the catalogue with their glyphs, both as
// wide as the wider one needs, centred side by side (the form widens for them).
void LayOutOkCancel(TForm* form, TButton* ok, TButton* cancel) {
  ok->setIcon(form->style()->standardIcon(QStyle::SP_DialogOkButton));
  cancel->setIcon(form->style()->standardIcon(QStyle::SP_DialogCancelButton));
  ok->SetCaption(CatalogueCaption(MsgOk));
  cancel->SetCaption(CatalogueCaption(MsgCancel));
  const QFontMetrics metrics(form->font());
  const auto textWidth = [&](const TButton* b) {
    return metrics.horizontalAdvance(b->Caption().remove(QLatin1Char('&')));
  };
  const int glyph = ok->iconSize().width();
  const int w = std::max(textWidth(ok) + glyph, textWidth(cancel) + glyph) + 12;
  ok->resize(w, ok->height());
  cancel->resize(w, cancel->height());
  if (form->width() / 2 < w - 12 + 57) form->setFixedWidth(2 * w + 90);
  const int half = form->width() / 2;
  ok->move(half - w - 5, ok->y());
  cancel->move(half + 5, cancel->y());
}

TLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& at) {
  auto* label = new TLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->SetCaption(caption);
  label->setGeometry(at);
  return label;
}

TButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& at) {
  auto* button = new TButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->SetCaption(caption);
  button->setGeometry(at);
  return button;
}

// beginUpdates asks the owner for the update: 0 refused, 1 granted, 2 outdated (reloaded).
bool ApplyWithUpdate(const std::function<int()>& beginUpdates, TListBox* listBox, int classKey, int objKey) {
  if (DefaultCategory.isEmpty() || TQvafrmCategories::IsCategoryEdited(classKey, objKey)) return true;
  const QString merged = MergeCategories(classKey, objKey, DefaultCategory, NoConfigKey);
  if (merged.isEmpty()) return true;
  if (beginUpdates() != 1) return false;
  // A write the list refuses (another session holds the object) is no success.
  const bool written = GetDataMan()->SetObjVal(classKey, objKey, GetCategoriesFactKey(classKey), 0, merged);
  if (listBox) FillCategoryListBox(listBox, classKey, objKey);
  return written;
}

// Undo of a command leaves the categories the user confirmed by hand as they are.
const bool categoriesKeptOnUndo = [] {
  FactSetByHand = [](int classKey, int objKey) {
    return TQvafrmCategories::IsCategoryEdited(classKey, objKey) ? GetCategoriesFactKey(classKey) : 0;
  };
  return true;
}();

}  // namespace

// ---- Shared routines

int GetCategoriesFactKey(int classKey) {
  static const std::pair<int, int> known[] = {
      {1, 10056},   {2, 20042},   {7, 70036},  {8, 80016},   {9, 90016},   {21, 210016}, {22, 220026},
      {24, 240020}, {25, 250013}, {50, 999},   {54, 1322},   {55, 1015},   {56, 1019},   {64, 1051},
      {66, 1059},   {153, 1163},  {155, 1171}, {157, 1179},  {158, 1183},  {161, 1195},  {162, 1199},
      {164, 1326},  {168, 12},    {171, 1228}, {172, 1240},  {173, 1260}};
  for (const auto& [key, attr] : known)
    if (key == classKey) return attr;
  return GetDataMan()->GetObjRefKey(1, classKey, ClassCategoriesAttr);
}

QString StripCategoryDelimiters(const QString& text) {
  QString s = text.trimmed();
  while (s.startsWith(Delimiter)) s.remove(0, 1);
  while (s.endsWith(Delimiter)) s.chop(1);
  return s;
}

QStringList SplitCategories(const QString& text) {
  QStringList entries;
  for (const QString& part : StripCategoryDelimiters(text).split(Delimiter)) {
    const QString entry = part.trimmed();
    if (!entry.isEmpty()) entries << entry;
  }
  return entries;
}

QString WrapCategoryDelimiters(const QString& text) {
  const QString s = text.trimmed();
  return s.isEmpty() ? QString() : Delimiter + s + Delimiter;
}

QString MergeCategories(int classKey, int objKey, const QString& newCategories, int configKey) {
  if (newCategories.isEmpty()) return {};
  TRDataMan* dm = GetDataMan();
  QString stored;
  if (classKey == ConfigClass) {
    dm->GetObjChildStrVal(ConfigClass, configKey, ConfigItemCategoriesAttr, objKey, stored);
  } else {
    const int attr = GetCategoriesFactKey(classKey);
    if (attr == 0) return {};
    dm->GetObjStrVal(classKey, objKey, attr, stored);
  }
  QStringList list = SplitCategories(stored);
  bool added = false;
  for (const QString& entry : SplitCategories(newCategories))
    if (!list.contains(entry, Qt::CaseInsensitive)) {
      list << entry;
      added = true;
    }
  if (!added) return {};
  list.sort(Qt::CaseInsensitive);
  return WrapCategoryDelimiters(list.join(Delimiter));
}

void FillCategoryListBox(TListBox* listBox, int classKey, int objKey) {
  if (!listBox) return;
  listBox->Clear();
  if (classKey <= 0 || objKey <= 0) return;
  const int attr = GetCategoriesFactKey(classKey);
  if (attr == 0) return;
  QString stored;
  GetDataMan()->GetObjStrVal(classKey, objKey, attr, stored);
  for (const QString& name : SplitCategories(stored)) listBox->Add(name);
}

bool ApplyDefaultCategory(QObject* owner, TListBox* listBox, int classKey, int objKey) {
  return ApplyWithUpdate(
      [&] {
        if (auto* tool = dynamic_cast<TfrmMaint*>(owner)) return tool->BeginUpdates(classKey, objKey);
        if (auto* frame = dynamic_cast<TBaseFrame*>(owner)) return frame->BeginUpdates(classKey, objKey);
        return 0;
      },
      listBox, classKey, objKey);
}

bool ApplyDefaultCategory(TFrameController* owner, TListBox* listBox, int classKey, int objKey) {
  return ApplyWithUpdate([owner] { return owner ? 1 : 0; }, listBox, classKey, objKey);
}

// ---- Categories Maintenance

TQvafrmCategories::TQvafrmCategories(QObject* owner) : TForm(owner) {
  const TraceScope scope("FormCreate", CategoriesTrace());
  setObjectName(QStringLiteral("QvafrmCategories"));
  SetCaption(QStringLiteral("Categories Maintenance"));
  setFont(GlobalFont());
  constexpr int ListWidth = 180, ListTop = 26, ListHeight = 200, Gap = 52;
  constexpr int AssignedLeft = 8 + ListWidth + Gap;
  resize(AssignedLeft + ListWidth + 8, 306);
  setFixedSize(size());

  lblAvailCateg = MakeLabel(this, "lblAvailCateg", QStringLiteral("Available Categories"), {8, 6, ListWidth, 18});
  lblCateg = MakeLabel(this, "lblCateg", QStringLiteral("Assigned Categories"), {AssignedLeft, 6, ListWidth, 18});
  lbxAvailCateg = new TListBox(this);
  ConfigureList(lbxAvailCateg, "lbxAvailCateg");
  lbxAvailCateg->setGeometry(8, ListTop, ListWidth, ListHeight);
  lbxCateg = new TListBox(this);
  ConfigureList(lbxCateg, "lbxCateg");
  lbxCateg->setGeometry(AssignedLeft, ListTop, ListWidth, ListHeight);
  lblAvailCateg->SetFocusControl(lbxAvailCateg);
  lblCateg->SetFocusControl(lbxCateg);

  const auto arrow = [this](const char* name, QStyle::StandardPixmap icon, int top) {
    auto* b = new TSpeedButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(style()->standardIcon(icon));
    b->setGeometry(8 + ListWidth + (Gap - 32) / 2, top, 32, 28);
    return b;
  };
  btnAssignCateg = arrow("btnAssignCateg", QStyle::SP_ArrowRight, ListTop + 62);
  btnRemoveCateg = arrow("btnRemoveCateg", QStyle::SP_ArrowLeft, ListTop + 100);
  btnAssignCateg->setToolTip(QStringLiteral("Assign"));
  btnRemoveCateg->setToolTip(QStringLiteral("Remove"));

  const int newTop = ListTop + ListHeight + 6;
  btnAddCategAvail = MakeButton(this, "btnAddCategAvail", QStringLiteral("&New Category"), {8, newTop, 120, 25});
  btnAddCategAssig =
      MakeButton(this, "btnAddCategAssig", QStringLiteral("&New Category"), {AssignedLeft, newTop, 120, 25});
  btnOK = MakeButton(this, "btnOK", QString(), {0, newTop + 42, 75, 25});
  btnOK->SetModalResult(mrOk);
  btnOK->SetDefault(true);
  btnCancel = MakeButton(this, "btnCancel", QString(), {0, newTop + 42, 75, 25});
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  LayOutOkCancel(this, btnOK, btnCancel);

  btnAssignCateg->OnClick = [this](QObject*) { AssignSelected(); };
  btnRemoveCateg->OnClick = [this](QObject*) { RemoveSelected(); };
  connect(lbxAvailCateg, &QListWidget::itemDoubleClicked, this, [this] { AssignSelected(); });
  connect(lbxCateg, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
  btnAddCategAvail->OnClick = [this](QObject*) { NewCategory(false); };
  btnAddCategAssig->OnClick = [this](QObject*) { NewCategory(true); };

  TRDataMan* dm = GetDataMan();
  dm->ReloadNames(CategoryClass);
  int key = 0;
  dm->ObjIterInit(CategoryClass, key);
  while (dm->ObjIterNext(CategoryClass, key)) {
    QString name;
    dm->GetObjectName(CategoryClass, key, name);
    if (dm->IsSystemObject(CategoryClass, key, true))
      SystemCategories.push_back({name, key});
    else if (!dm->IsObsolete(CategoryClass, key))
      AddSorted(lbxAvailCateg, name, key);
  }
}

bool TQvafrmCategories::IsCategoryEdited(int classKey, int objKey) {
  IRMainWindowServices* main = ToolHost();
  if (classKey < 0 || !main) return false;
  const auto& edits = main->CategoryEdits();
  const auto it = edits.find(classKey);
  return it != edits.end() && it->second.count(objKey) > 0;
}

bool TQvafrmCategories::IsSystemCategory(const QString& name) const {
  return std::any_of(SystemCategories.begin(), SystemCategories.end(), [&](const TCategory& c) {
    return QString::compare(c.Name, name, Qt::CaseInsensitive) == 0;
  });
}

int TQvafrmCategories::EditCategories(const QStringList& categories, QStringList& result, int classKey,
                                      int objKey) {
  QvgTrace()->EnterFmt("EditCategories", QStringLiteral("sCatIn: %1").arg(categories.join(Delimiter)),
                       CategoriesTrace());
  lbxCateg->Clear();
  for (const QString& name : categories) {
    const int offered = IndexOfName(lbxAvailCateg, name);
    const int key = offered >= 0 ? static_cast<int>(lbxAvailCateg->Objects(offered)) : 0;
    if (offered >= 0) delete lbxAvailCateg->takeItem(offered);
    AddSorted(lbxCateg, name, key);
  }
  lbxAvailCateg->clearSelection();
  const int answer = ShowModal();
  if (answer == mrOk)
    if (IRMainWindowServices* main = ToolHost()) main->CategoryEdits()[classKey].insert(objKey);
  result.clear();
  for (int i = 0; i < lbxCateg->Count(); ++i) result << lbxCateg->Strings(i);
  QvgTrace()->Leave("EditCategories", CategoriesTrace());
  return answer;
}

void TQvafrmCategories::AssignSelected() {
  const std::vector<int> rows = SelectedRows(lbxAvailCateg);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int row = AddSorted(lbxCateg, lbxAvailCateg->Strings(*it), static_cast<int>(lbxAvailCateg->Objects(*it)));
    lbxCateg->item(row)->setSelected(true);
  }
  for (int row : rows) delete lbxAvailCateg->takeItem(row);
  SelectFirst(lbxAvailCateg);
}

void TQvafrmCategories::RemoveSelected() {
  TRDataMan* dm = GetDataMan();
  std::vector<int> removed;
  for (int row : SelectedRows(lbxCateg)) {
    const QString name = lbxCateg->Strings(row);
    if (IsSystemCategory(name)) {
      lbxCateg->item(row)->setSelected(false);
      qvMessageDlg(MsgSystemCategory, mtWarning, {mbOK}, nullptr, false, {ParamLabel}, {name});
      continue;
    }
    const int key = static_cast<int>(lbxCateg->Objects(row));
    if (key > 0 && !dm->IsObsolete(CategoryClass, key))
      lbxAvailCateg->item(AddSorted(lbxAvailCateg, name, key))->setSelected(true);
    removed.push_back(row);
  }
  for (int row : removed) delete lbxCateg->takeItem(row);
  SelectFirst(lbxCateg);
}

void TQvafrmCategories::NewCategory(bool assigned) {
  TQvafrmAddCategory dialog(this);
  QString name;
  int key = 0;
  if (dialog.Execute(name, key) != mrOk) return;
  AddSorted(assigned ? lbxCateg : lbxAvailCateg, name, key);
}

// ---- Add Category

TQvafrmAddCategory::TQvafrmAddCategory(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmAddCategory"));
  SetCaption(QStringLiteral("Add Category"));
  setFont(GlobalFont());
  resize(340, 112);
  setFixedSize(size());
  lblNewCateg = MakeLabel(this, "lblNewCateg", QStringLiteral("Name"), {8, 11, 80, 18});
  lblDescription = MakeLabel(this, "lblDescription", QStringLiteral("Description"), {8, 41, 80, 18});
  edtNewCateg = new TEdit(this);
  edtNewCateg->setObjectName(QStringLiteral("edtNewCateg"));
  edtNewCateg->setGeometry(92, 8, 240, 24);
  edtDescription = new TEdit(this);
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  edtDescription->setGeometry(92, 38, 240, 24);
  lblNewCateg->SetFocusControl(edtNewCateg);
  lblDescription->SetFocusControl(edtDescription);
  btnOK = MakeButton(this, "btnOK", QString(), {0, 76, 75, 25});
  btnOK->SetDefault(true);
  btnCancel = MakeButton(this, "btnCancel", QString(), {0, 76, 75, 25});
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  LayOutOkCancel(this, btnOK, btnCancel);
  edtNewCateg->SetText(QString());
  edtDescription->SetText(QString());
  btnOK->OnClick = [this](QObject*) { btnOKClick(); };
}

int TQvafrmAddCategory::Execute(QString& name, int& objKey) {
  NewObj = 0;
  // Names are checked for uniqueness against the class's loaded names.
  GetDataMan()->GetNames(CategoryClass);
  const int answer = ShowModal();
  if (answer == mrOk) {
    name = edtNewCateg->Text().trimmed();
    objKey = NewObj;
  } else if (NewObj != 0) {
    GetDataMan()->DeleteObject(CategoryClass, NewObj);
    NewObj = 0;
  }
  return answer;
}

void TQvafrmAddCategory::btnOKClick() {
  const QString name = edtNewCateg->Text().trimmed();
  if (name.isEmpty()) return;
  TRDataMan* dm = GetDataMan();
  if (NewObj == 0) NewObj = dm->NewObject(CategoryClass);
  if (NewObj == 0) return;
  const bool valid = name.front().isLetter() && std::all_of(name.begin(), name.end(), [](QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
  });
  if (!valid) {
    qvMessageDlg(MsgInvalidName, mtError, {mbOK}, nullptr, false, {ParamLabel}, {name});
    return;
  }
  if (!dm->SetObjVal(CategoryClass, NewObj, CategoryNameFact, 0, name)) {
    switch (dm->GetErrorCode()) {
      case leNameNotUnique:
        qvMessageDlgText(QStringLiteral("Error: Duplicated Name."), mtError, {mbOK}, 0, nullptr);
        break;
      case leEmptyValue: qvMessageDlgText(QStringLiteral("Error: Invalid Name."), mtError, {mbOK}, 0, nullptr); break;
      default: break;
    }
    return;
  }
  dm->SetObjVal(CategoryClass, NewObj, CategoryCodeFact, 0, name);
  const QString description = edtDescription->Text();
  if (description.isEmpty())
    dm->SetNull(CategoryClass, NewObj, CategoryDescriptionFact, true);
  else
    dm->SetObjVal(CategoryClass, NewObj, CategoryDescriptionFact, 0, description);
  dm->SetObjVal(CategoryClass, NewObj, CategoryKindFact, 2, QString());
  dm->SetFull(CategoryClass, NewObj);
  dm->SetModified(CategoryClass, NewObj);
  SetModalResult(mrOk);
}
