#pragma once
// Categories: the names of category objects (class 170) that most
// configuration objects keep as one delimited text in a categories attribute.
// The shared routines the tool windows and frames call, the "Categories
// Maintenance" dialog that assigns categories to an object and the "Add
// Category" dialog that creates a category object.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/MoreStdCtrls.h"

class TFrameController;

constexpr int CategoryClass = 170;

// The attribute that holds the categories of a class; 0 when it has none.
int GetCategoriesFactKey(int classKey);
// The text trimmed, then without the delimiters at its start and at its end.
QString StripCategoryDelimiters(const QString& text);
// The entries of a stored list (delimiters at both ends or not), trimmed; blank entries are no categories.
QStringList SplitCategories(const QString& text);
// The trimmed text between two delimiters; a blank text stays empty.
QString WrapCategoryDelimiters(const QString& text);
// The object's stored categories with those of newCategories they lack added
// (compared without case), sorted, in the stored form (delimiters at both
// ends). Empty when nothing was added: newCategories is empty or all stored
// already, or the class has no categories attribute. Configuration objects
// (class 3) keep them per item: item objKey of object configKey.
QString MergeCategories(int classKey, int objKey, const QString& newCategories, int configKey);
// The object's stored categories as the items of listBox (null: nothing done).
void FillCategoryListBox(TListBox* listBox, int classKey, int objKey);
// Adds the default category to an object whose categories were not edited by
// hand since the last commit or cancel. The owner is asked for the update: a
// tool window (TfrmMaint) or a frame (TBaseFrame) through BeginUpdates, a
// frame controller counts as granted, any other owner refuses. False when the
// owner refused, the object was outdated or the write was refused (nothing
// changed); listBox (may be null) shows the object's categories afterwards.
bool ApplyDefaultCategory(QObject* owner, TListBox* listBox, int classKey, int objKey);
bool ApplyDefaultCategory(TFrameController* owner, TListBox* listBox, int classKey, int objKey);

class TQvafrmCategories : public TForm {
 public:
  explicit TQvafrmCategories(QObject* owner = nullptr);

  // Whether the object's categories were confirmed in this dialog since the
  // last commit or cancel (the main window's register); false for a class key below 0.
  static bool IsCategoryEdited(int classKey, int objKey);
  // Runs the dialog on the object's category names; on OK the object goes
  // into the register. Result is the assigned list; answers the modal result.
  int EditCategories(const QStringList& categories, QStringList& result, int classKey, int objKey);

  void AssignSelected();
  void RemoveSelected();
  // Runs "Add Category"; the new category is assigned or offered.
  void NewCategory(bool assigned);

  struct TCategory {
    QString Name;
    int Key = 0;
  };
  // The system categories: never offered, never removed.
  std::vector<TCategory> SystemCategories;

  TLabel* lblAvailCateg;
  TLabel* lblCateg;
  TListBox* lbxAvailCateg;
  TListBox* lbxCateg;
  TSpeedButton* btnAssignCateg;
  TSpeedButton* btnRemoveCateg;
  TButton* btnAddCategAvail;
  TButton* btnAddCategAssig;
  TButton* btnOK;
  TButton* btnCancel;

 private:
  bool IsSystemCategory(const QString& name) const;
};

class TQvafrmAddCategory : public TForm {
 public:
  explicit TQvafrmAddCategory(QObject* owner = nullptr);

  // Runs the dialog; on OK name is the trimmed new name and objKey the new
  // category object. A category object made by a run that does not end with
  // OK is deleted again.
  int Execute(QString& name, int& objKey);
  void btnOKClick();

  TLabel* lblNewCateg;
  TLabel* lblDescription;
  TEdit* edtNewCateg;
  TEdit* edtDescription;
  TButton* btnOK;
  TButton* btnCancel;
  int NewObj = 0;
};
