// The nine detail pages of the Interface Design Tool: their controls with the
// tags SetObjectText understands and the conversion DataChangeControl applies,
// the column sets of the grids, and the wiring of the edit protocol.
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "src/comp/ColourCombo.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/tools/interface/IdtConfigTool.h"

using namespace idt;

namespace {

// Lays out one page (or box) as rows of a label and its control, two pairs a
// row when wide is set.
class TForm2 {
 public:
  TForm2(QWidget* owner, bool wide) : FOwner(owner), FGrid(new QGridLayout(owner)), FWide(wide) {
    FGrid->setColumnStretch(1, 1);
    if (wide) FGrid->setColumnStretch(3, 1);
  }
  void Add(const QString& caption, QWidget* control) {
    const int col = FWide ? (FCount % 2) * 2 : 0;
    const int row = FWide ? FCount / 2 : FCount;
    if (!caption.isEmpty()) FGrid->addWidget(NewLabel(FOwner, caption), row + FRowBase, col);
    FGrid->addWidget(control, row + FRowBase, col + 1);
    ++FCount;
  }
  // A control across the whole width on a row of its own.
  void Span(QWidget* control, int stretch = 0) {
    const int row = NextRow();
    FGrid->addWidget(control, row, 0, 1, FWide ? 4 : 2);
    if (stretch) FGrid->setRowStretch(row, stretch);
    FRowBase = row + 1, FCount = 0;
  }
  void End() { FGrid->setRowStretch(NextRow(), 1); }

 private:
  int NextRow() const { return FRowBase + (FWide ? (FCount + 1) / 2 : FCount); }
  QWidget* FOwner;
  QGridLayout* FGrid;
  bool FWide;
  int FCount = 0, FRowBase = 0;
};

// A scrolled panel on a page, holding a form.
QWidget* ScrolledBox(QWidget* page, const char* name, QVBoxLayout* into) {
  auto* scroll = Named(new QScrollArea(page), name);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the form fits the page's width
  auto* inner = new QWidget;
  scroll->setWidget(inner);
  into->addWidget(scroll, 1);
  return inner;
}

}  // namespace

void TfrmConfig::BuildPages() {
  // The trees take a third of the width, the pages the rest.
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 2);
  }
  // The base's single details page gives way to the nine pages of this tool.
  TabSheet2->SetPageControl(nullptr);
  TabSheet2->hide();
  const char* names[PageCount] = {"tsConfig", "tsView",   "tsDetail",      "tsList",  "tsTabs",
                                  "tsLayout", "tsToolbar", "tsLayoutGroup", "tsTree"};
  const char* captions[PageCount] = {"Configuration", "View",    "Detail",       "List", "Tabs",
                                     "Layout",        "Toolbar", "Layout Group", "Tree"};
  for (int i = 0; i < PageCount; ++i) {
    Pages[i] = Named(new TTabSheet(pgcDetail), names[i]);
    Pages[i]->SetCaption(QString::fromLatin1(captions[i]));
    Pages[i]->SetPageControl(pgcDetail);
  }

  // Control makers: each records the control's tag and conversion.
  auto edit = [this](QWidget* parent, const char* name, int tag, TIdtConvert convert) {
    auto* e = Named(new TQvEdit(parent), name);
    e->SetTag(tag);
    if (convert == TIdtConvert::None) e->SetReadOnly(true);
    else FConvert.insert(e, convert);
    return e;
  };
  auto combo = [this](QWidget* parent, const char* name, int tag, TIdtConvert convert) {
    auto* c = Named(new TQvComboBox(parent), name);
    c->SetTag(tag);
    if (convert == TIdtConvert::Colour) FillColourCombo(c, ::NoColour);
    if (convert != TIdtConvert::None) FConvert.insert(c, convert);
    return c;
  };
  auto tick = [this](QWidget* parent, const char* name, const QString& caption, int tag) {
    auto* c = Named(new TQvCheckBox(parent), name);
    c->SetCaption(caption);
    c->SetTag(tag);
    if (tag) FConvert.insert(c, TIdtConvert::Tick);
    return c;
  };
  auto button = [](QWidget* parent, const char* name, const QString& caption) {
    auto* b = Named(new TButton(parent), name);
    b->SetCaption(caption);
    if (caption == QLatin1String("...")) b->setFixedWidth(28);
    return b;
  };
  auto categories = [this](QWidget* parent, const char* name, int tag) {
    auto* l = Named(new TQvListBox(parent), name);
    l->SetTag(tag);
    l->setMaximumHeight(60);
    FConvert.insert(l, TIdtConvert::Categories);
    return l;
  };
  auto grid = [](QWidget* parent, const char* name) {
    auto* g = Named(new TDunmoreStringGrid(parent), name);
    g->setMinimumHeight(90);
    return g;
  };
  using C = TIdtConvert;
  const auto row = [](std::initializer_list<QWidget*> widgets) {
    auto* w = new QWidget;
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets) box->addWidget(x, x == *widgets.begin() ? 1 : 0);
    return w;
  };

  // ---- Configuration
  {
    QWidget* p = Pages[pgConfig];
    auto* box = new QVBoxLayout(p);
    grdConfig = grid(p, "grdConfig");
    grdConfig->SetTag(fact::CfgItemValue);
    cmbConfigEditField = combo(grdConfig, "cmbConfigEditField", fact::CfgItemValue, C::None);
    cmbConfigEditField->SetVisible(false);
    // The categories button and the description memo are column controls of the grid.
    btnConfigItemCategories = button(grdConfig, "btnConfigItemCategories", QStringLiteral("..."));
    btnConfigItemCategories->SetTag(fact::CfgItemCategories);
    btnConfigItemCategories->setVisible(false);
    mmoConfigItemDesc = Named(new TQvMemo(grdConfig), "mmoConfigItemDesc");
    mmoConfigItemDesc->SetReadOnly(true);
    mmoConfigItemDesc->setVisible(false);
    box->addWidget(grdConfig, 1);
  }

  // ---- View: the views grid above the view's details
  {
    QWidget* p = Pages[pgView];
    auto* box = new QVBoxLayout(p);
    pnlViewsGrid = Named(new TPanel(p), "pnlViewsGrid");
    pnlViewsGrid->HelpContext = 10056;
    auto* gridBox = new QVBoxLayout(pnlViewsGrid);
    gridBox->setContentsMargins(0, 0, 0, 0);
    pnlViewsGridTitle = Named(new TPanel(pnlViewsGrid), "pnlViewsGridTitle");
    auto* title = new QHBoxLayout(pnlViewsGridTitle);
    title->setContentsMargins(2, 0, 2, 0);
    title->addWidget(NewLabel(pnlViewsGridTitle, QStringLiteral("Views")));
    grdViewsGrid = grid(pnlViewsGrid, "grdViewsGrid");
    gridBox->addWidget(pnlViewsGridTitle);
    gridBox->addWidget(grdViewsGrid, 1);
    box->addWidget(pnlViewsGrid, 1);
    pnlViewDetails = Named(new TPanel(p), "pnlViewDetails");
    QWidget* d = ScrolledBox(p, "scbViewDetails", box);
    pnlViewDetails->setParent(d);
    pnlViewsGrid->setMaximumHeight(150);
    // Two pairs a row below the views grid: the page shows whole at 1280 x 800.
    TForm2 f(d, true);
    f.Add(QStringLiteral("Name"), edtViewTab_Name = edit(d, "edtViewTab_Name", fact::ViewName, C::Text));
    f.Add(QStringLiteral("Caption"),
          edtViewTab_DisplayName = edit(d, "edtViewTab_DisplayName", fact::ViewCaption, C::Text));
    f.Add(QStringLiteral("Class"), edtViewTab_Class = edit(d, "edtViewTab_Class", fact::ViewClass, C::None));
    f.Add(QStringLiteral("Key"), edtViewTab_ObjKey = edit(d, "edtViewTab_ObjKey", 0, C::None));
    f.Add(QStringLiteral("Description"),
          edtViewTab_Description = edit(d, "edtViewTab_Description", fact::ViewDescription, C::Text));
    cmbViewTab_TitleFact = combo(d, "cmbViewTab_TitleFact", fact::ViewTitleFact, C::ItemObject);
    btnViewTab_TitleZoom = button(d, "btnViewTab_TitleZoom", QStringLiteral("..."));
    f.Add(QStringLiteral("Title Fact"), row({cmbViewTab_TitleFact, btnViewTab_TitleZoom}));
    f.Add(QStringLiteral("Security Group"),
          cmbViewTab_Security = combo(d, "cmbViewTab_Security", fact::ViewSecurityGroup, C::ItemObject));
    cmbViewTab_EffDateFact = combo(d, "cmbViewTab_EffDateFact", fact::ViewEffectiveDateFact, C::ItemObject);
    btnViewTab_EffDateZoom = button(d, "btnViewTab_EffDateZoom", QStringLiteral("..."));
    f.Add(QStringLiteral("Effective Date/Time Fact"), row({cmbViewTab_EffDateFact, btnViewTab_EffDateZoom}));
    f.Add(QStringLiteral("List Section Colour"),
          cmbViewTab_ListSectColour = combo(d, "cmbViewTab_ListSectColour", fact::ViewListColour, C::Colour));
    f.Add(QStringLiteral("Detail Section Colour"),
          cmbViewTab_DetailSectColour = combo(d, "cmbViewTab_DetailSectColour", fact::ViewDetailColour, C::Colour));
    f.Add(QStringLiteral("Inplace Search Validation Function"),
          cmbViewTab_SearchFunc = combo(d, "cmbViewTab_SearchFunc", fact::ViewSearchFunction, C::FunctionName));
    edtViewTab_HelpFile = edit(d, "edtViewTab_HelpFile", fact::ViewHelpLocation, C::Text);
    btnViewTab_HelpFileBrowse = button(d, "btnViewTab_HelpFileBrowse", QStringLiteral("Browse"));
    f.Add(QStringLiteral("Help Location"), row({edtViewTab_HelpFile, btnViewTab_HelpFileBrowse}));
    f.Add(QStringLiteral("Last Modified"), edtViewTab_LastMod = edit(d, "edtViewTab_LastMod", fact::ViewLastModified, C::None));
    f.Add(QStringLiteral("Last Modified User"), edtViewTab_LastModUser = edit(d, "edtViewTab_LastModUser", 0, C::None));
    f.Add(QStringLiteral("Version"), edtViewTab_Version = edit(d, "edtViewTab_Version", 0, C::None));
    rgViewTab_ResultsMode = Named(new TRadioGroup(d), "rgViewTab_ResultsMode");
    rgViewTab_ResultsMode->SetCaption(QStringLiteral("Show Results As"));
    rgViewTab_ResultsMode->SetItems({QStringLiteral("List Section"), QStringLiteral("Tree Section")});
    rgViewTab_ResultsMode->SetColumns(2);
    rgViewTab_ResultsMode->SetTag(fact::ViewShowResultsAs);
    FConvert.insert(rgViewTab_ResultsMode, C::ResultsMode);
    f.Add(QString(), rgViewTab_ResultsMode);
    lbxViewTab_Categories = categories(d, "lbxViewTab_Categories", fact::ViewCategories);
    btnViewTab_Categories = button(d, "btnViewTab_Categories", QStringLiteral("Edit categories"));
    f.Add(QStringLiteral("Categories"), row({lbxViewTab_Categories, btnViewTab_Categories}));
    f.End();
  }

  // ---- Detail
  {
    QWidget* p = Pages[pgDetail];
    auto* box = new QVBoxLayout(p);
    QWidget* d = ScrolledBox(p, "scbDetailTab", box);
    TForm2 f(d, false);
    f.Add(QStringLiteral("Name"), edtDetailTab_Name = edit(d, "edtDetailTab_Name", fact::MgrName, C::Trimmed));
    f.Add(QStringLiteral("Display Name"),
          edtDetailTab_DispName = edit(d, "edtDetailTab_DispName", fact::MgrDisplayName, C::Text));
    f.Add(QStringLiteral("Description"), edtDetailTab_Desc = edit(d, "edtDetailTab_Desc", fact::MgrDescription, C::Text));
    f.Add(QStringLiteral("Class"), edtDetailTab_Class = edit(d, "edtDetailTab_Class", fact::MgrClass, C::None));
    cmbDetailTab_LayoutFact = combo(d, "cmbDetailTab_LayoutFact", fact::MgrLayoutFact, C::ItemObject);
    btnDetailTab_LayoutFactZoom = button(d, "btnDetailTab_LayoutFactZoom", QStringLiteral("..."));
    f.Add(QStringLiteral("Layout Fact"), row({cmbDetailTab_LayoutFact, btnDetailTab_LayoutFactZoom}));
    f.Add(QStringLiteral("Default Layout"),
          cmbDetailTab_PrimaryLayout = combo(d, "cmbDetailTab_PrimaryLayout", fact::MgrDefaultLayout, C::ItemObject));
    f.Add(QStringLiteral("Key"), edtDetailTab_ObjKey = edit(d, "edtDetailTab_ObjKey", 0, C::None));
    f.Add(QStringLiteral("Last Modified"),
          edtDetailTab_LastMod = edit(d, "edtDetailTab_LastMod", fact::MgrLastModified, C::None));
    f.Add(QStringLiteral("Last Modified User"), edtDetailTab_LastModUser = edit(d, "edtDetailTab_LastModUser", 0, C::None));
    f.Add(QStringLiteral("Version"), edtDetailTab_Version = edit(d, "edtDetailTab_Version", 0, C::None));
    f.End();
  }

  // ---- List: one grid column per list column of the view
  {
    QWidget* p = Pages[pgList];
    auto* box = new QVBoxLayout(p);
    grdListTab = grid(p, "grdListTab");
    lstListTabObjName = Named(new TQvListBox(p), "lstListTabObjName");
    lstListTabObjName->setMaximumHeight(90);
    cmbListTabNewColumnFacts = combo(p, "cmbListTabNewColumnFacts", 0, C::None);
    cmbListTabNewColumnFacts->SetVisible(false);
    box->addWidget(grdListTab, 1);
    box->addWidget(NewLabel(p, QStringLiteral("Columns")));
    box->addWidget(lstListTabObjName);
  }

  // ---- Tabs: the tabs grid, the tab's details and its Operation box
  {
    QWidget* p = Pages[pgTabs];
    auto* box = new QVBoxLayout(p);
    pnlTabsGrid = Named(new TPanel(p), "pnlTabsGrid");
    auto* gridBox = new QVBoxLayout(pnlTabsGrid);
    gridBox->setContentsMargins(0, 0, 0, 0);
    grdTabsGrid = grid(pnlTabsGrid, "grdTabsGrid");
    gridBox->addWidget(grdTabsGrid);
    box->addWidget(pnlTabsGrid);
    pnlTabsTabDetail = Named(new TPanel(p), "pnlTabsTabDetail");
    QWidget* d = ScrolledBox(p, "scbTabsTabDetail", box);
    pnlTabsTabDetail->setParent(d);
    pnlTabsGrid->setMaximumHeight(120);
    TForm2 f(d, false);
    f.Add(QStringLiteral("Name"), edtTabsTab_Name = edit(d, "edtTabsTab_Name", fact::TabName, C::Text));
    f.Add(QStringLiteral("Caption"), edtTabsTab_Caption = edit(d, "edtTabsTab_Caption", fact::TabCaption, C::Text));
    f.Add(QStringLiteral("Description"),
          edtTabsTab_Description = edit(d, "edtTabsTab_Description", fact::TabDescription, C::Text));
    f.Add(QStringLiteral("Class"), edtTabsTab_Class = edit(d, "edtTabsTab_Class", 0, C::None));
    cmbTabsTab_LayoutFact = combo(d, "cmbTabsTab_LayoutFact", tag::TabLayoutFact, C::ItemObject);
    btnTabsTab_LayoutFactZoom = button(d, "btnTabsTab_LayoutFactZoom", QStringLiteral("..."));
    f.Add(QStringLiteral("Layout Fact"), row({cmbTabsTab_LayoutFact, btnTabsTab_LayoutFactZoom}));
    f.Add(QStringLiteral("Default Layout"),
          cmbTabsTab_PrimaryLayout = combo(d, "cmbTabsTab_PrimaryLayout", tag::TabDefaultLayout, C::ItemObject));
    f.Add(QStringLiteral("Tab Colour"), cmbTabsTab_TabColour = combo(d, "cmbTabsTab_TabColour", fact::TabColour, C::Colour));
    CmbTabsTab_VisibilityFact = combo(d, "CmbTabsTab_VisibilityFact", fact::TabVisibilityFact, C::ItemObject);
    btnTabsTab_VisibilityFactZoom = button(d, "btnTabsTab_VisibilityFactZoom", QStringLiteral("..."));
    f.Add(QStringLiteral("Visibility Fact"), row({CmbTabsTab_VisibilityFact, btnTabsTab_VisibilityFactZoom}));
    f.Add(QStringLiteral("Display After"),
          cmbTabsTab_PriorTab = combo(d, "cmbTabsTab_PriorTab", fact::TabPosition, C::ItemObject));
    edtTabsTab_BinRef = edit(d, "edtTabsTab_BinRef", fact::TabSubsetFact, C::None);
    btnTabsTab_BinRef = button(d, "btnTabsTab_BinRef", QStringLiteral("..."));
    f.Add(QStringLiteral("Reference Subset Fact"), row({edtTabsTab_BinRef, btnTabsTab_BinRef}));
    f.Add(QStringLiteral("Inplace Search Validation Function"),
          cmbTabsTab_SearchFunc = combo(d, "cmbTabsTab_SearchFunc", fact::TabSearchFunction, C::FunctionName));
    edtTabsTab_HelpFile = edit(d, "edtTabsTab_HelpFile", fact::TabHelpLocation, C::Text);
    btnTabsTab_HelpFileBrowse = button(d, "btnTabsTab_HelpFileBrowse", QStringLiteral("Browse"));
    f.Add(QStringLiteral("Help Location"), row({edtTabsTab_HelpFile, btnTabsTab_HelpFileBrowse}));
    f.Add(QStringLiteral("Key"), edtTabsTab_ObjKey = edit(d, "edtTabsTab_ObjKey", 0, C::None));
    f.Add(QStringLiteral("Last Modified"),
          edtTabsTab_LastMod = edit(d, "edtTabsTab_LastMod", fact::TabLastModified, C::None));
    f.Add(QStringLiteral("Last Modified User"), edtTabsTab_LastModUser = edit(d, "edtTabsTab_LastModUser", 0, C::None));
    f.Add(QStringLiteral("Version"), edtTabsTab_Version = edit(d, "edtTabsTab_Version", 0, C::None));
    lbxTabsTab_Categories = categories(d, "lbxTabsTab_Categories", fact::TabCategories);
    btnTabsTab_Categories = button(d, "btnTabsTab_Categories", QStringLiteral("Edit categories"));
    f.Add(QStringLiteral("Categories"), row({lbxTabsTab_Categories, btnTabsTab_Categories}));
    // The Assign Operation box writes through its own click handler.
    cbTabsTab_OpAssign = tick(d, "cbTabsTab_OpAssign", QStringLiteral("Assign Operation"), 0);
    cbTabsTab_OpAssign->SetTag(fact::TabAssignOperation);
    f.Span(cbTabsTab_OpAssign);
    auto* opBox = Named(new TGroupBox(d), "gbxTabsTab_Operation");
    opBox->SetCaption(QStringLiteral("Operation"));
    scrlTabsOpScrollBox = Named(new QWidget(opBox), "scrlTabsOpScrollBox");
    auto* opOuter = new QVBoxLayout(opBox);
    opOuter->addWidget(scrlTabsOpScrollBox);
    QWidget* o = scrlTabsOpScrollBox;
    TForm2 g(o, true);
    g.Add(QStringLiteral("Operation Name"), edtTabsTab_OpName = edit(o, "edtTabsTab_OpName", 2010, C::Text));
    g.Add(QStringLiteral("Operation Display Name"),
          edtTabsTab_OpDispName = edit(o, "edtTabsTab_OpDispName", 2018, C::Text));
    g.Add(QStringLiteral("Description"), edtTabsTab_OpDescription = edit(o, "edtTabsTab_OpDescription", 2011, C::Text));
    g.Add(QStringLiteral("Operation Type"), cmbTabsTab_OpType = combo(o, "cmbTabsTab_OpType", 2012, C::ItemText));
    g.Add(QStringLiteral("Object Class"), edtTabsTab_ObjectClass = edit(o, "edtTabsTab_ObjectClass", 0, C::None));
    g.Add(QStringLiteral("Object Class Type"),
          cmbTabsTab_ObjectClassType = combo(o, "cmbTabsTab_ObjectClassType", 2014, C::ItemObject));
    g.Add(QStringLiteral("Associated Class"),
          cmbTabsTab_OpAssocClass = combo(o, "cmbTabsTab_OpAssocClass", tag::TabAssocClass, C::ItemObject));
    g.Add(QStringLiteral("Associated Type"),
          cmbTabsTab_OpAssocType = combo(o, "cmbTabsTab_OpAssocType", 2016, C::ItemObject));
    g.Add(QStringLiteral("Associated Trigger"),
          cmbTabsTab_OpAssocTrigger = combo(o, "cmbTabsTab_OpAssocTrigger", 2019, C::ObjectOrNull));
    g.Add(QStringLiteral("Trigger Value Prompt"),
          edtTabsTab_OpTriggerValuePrompt = edit(o, "edtTabsTab_OpTriggerValuePrompt", 2024, C::Text));
    g.Add(QStringLiteral("Security Group"), cmbTabsTab_Security = combo(o, "cmbTabsTab_Security", 2022, C::ItemObject));
    g.Add(QStringLiteral("Context Class"),
          cmbTabsTab_OpContextClass = combo(o, "cmbTabsTab_OpContextClass", 2062, C::ObjectOrNull));
    g.Add(QStringLiteral("Fact Name"), cmbTabsTab_OpFactName = combo(o, "cmbTabsTab_OpFactName", 2025, C::ItemObject));
    g.Add(QString(), cbTabsTab_OpSingleOp = tick(o, "cbTabsTab_OpSingleOp", QStringLiteral("Single Operation"), 2017));
    g.Add(QString(),
          cbTabsTab_OpTriggerRunOnce = tick(o, "cbTabsTab_OpTriggerRunOnce", QStringLiteral("Run Trigger Once"), 2020));
    g.Add(QString(), cbTabsTab_OpTriggerAlwaysEnabled =
                         tick(o, "cbTabsTab_OpTriggerAlwaysEnabled", QStringLiteral("Always Enabled"), 2023));
    g.Add(QString(), cbTabsTab_OpAutoCommit = tick(o, "cbTabsTab_OpAutoCommit", QStringLiteral("Auto Commit"), 2021));
    g.End();
    f.Span(opBox);
    f.End();
  }

  // ---- Layout
  {
    QWidget* p = Pages[pgLayout];
    auto* box = new QVBoxLayout(p);
    QWidget* d = ScrolledBox(p, "scbLayoutTab", box);
    TForm2 f(d, false);
    f.Add(QStringLiteral("Name"), edtLayoutTab_Name = edit(d, "edtLayoutTab_Name", fact::LayoutName, C::Trimmed));
    f.Add(QStringLiteral("Display Name"),
          edtLayoutTab_DispName = edit(d, "edtLayoutTab_DispName", fact::LayoutDisplayName, C::Text));
    f.Add(QStringLiteral("Description"),
          edtLayoutTab_Description = edit(d, "edtLayoutTab_Description", fact::LayoutDescription, C::Text));
    f.Add(QStringLiteral("Key"), edtLayoutTab_ObjKey = edit(d, "edtLayoutTab_ObjKey", 0, C::None));
    f.Add(QStringLiteral("Last Modified"), edtLayoutTab_LastMod = edit(d, "edtLayoutTab_LastMod", 756, C::None));
    f.Add(QStringLiteral("Last Modified User"), edtLayoutTab_LastModUser = edit(d, "edtLayoutTab_LastModUser", 0, C::None));
    f.Add(QStringLiteral("Version"), edtLayoutTab_Version = edit(d, "edtLayoutTab_Version", 0, C::None));
    f.Add(QString(), cbLayout_RollUp = tick(d, "cbLayout_RollUp", QStringLiteral("Roll Up Layout Groups"),
                                            fact::LayoutRollUp));
    lbxLayoutTab_Categories = categories(d, "lbxLayoutTab_Categories", fact::LayoutCategories);
    btnLayoutTab_Categories = button(d, "btnLayoutTab_Categories", QStringLiteral("Edit categories"));
    f.Add(QStringLiteral("Categories"), row({lbxLayoutTab_Categories, btnLayoutTab_Categories}));
    btnLayoutTab_Build = button(d, "btnLayoutTab_Build", QStringLiteral("Edit Layout"));
    f.Add(QString(), btnLayoutTab_Build);
    grdLGroups = grid(d, "grdLGroups");
    f.Span(grdLGroups, 1);
  }

  // ---- Toolbar: the operations grid above the operation's details
  {
    QWidget* p = Pages[pgToolbar];
    auto* box = new QVBoxLayout(p);
    grdToolbar = grid(p, "grdToolbar");
    grdToolbar->SetTag(tag::ToolbarGrid);
    mmoTooOp_Description = Named(new TQvMemo(grdToolbar), "mmoTooOp_Description");
    mmoTooOp_Description->setVisible(false);
    box->addWidget(grdToolbar, 1);
    btnToolOp_Hide = button(p, "btnToolOp_Hide", QStringLiteral("Hide details"));
    box->addWidget(btnToolOp_Hide, 0, Qt::AlignLeft);
    sbxToolbarDetails = ScrolledBox(p, "sbxToolbarDetails", box);
    QWidget* d = sbxToolbarDetails;
    TForm2 f(d, true);
    const auto op = [&](const QString& caption, const char* name, int tag, C convert) {
      auto* c = combo(d, name, tag, convert);
      f.Add(caption, c);
      return c;
    };
    const auto opTick = [&](const QString& caption, const char* name, int tag) {
      auto* c = tick(d, name, caption, tag);
      f.Add(QString(), c);
      return c;
    };
    f.Add(QStringLiteral("Name"), edtToolOp_Name = edit(d, "edtToolOp_Name", 2041, C::Text));
    f.Add(QStringLiteral("Display Name"), edtToolOp_DisplayName = edit(d, "edtToolOp_DisplayName", 2042, C::Text));
    f.Add(QStringLiteral("Description"), edtToolOp_Desc = edit(d, "edtToolOp_Desc", 2051, C::Text));
    cmbToolOp_OpType = op(QStringLiteral("Operation Type"), "cmbToolOp_OpType", tag::ToolbarOperationType, C::ItemText);
    cmbToolOp_ObjClass = op(QStringLiteral("Object Class"), "cmbToolOp_ObjClass", 2044, C::ObjectOrNull);
    cmbToolOp_ObjType = op(QStringLiteral("Object Type"), "cmbToolOp_ObjType", 2045, C::ObjectOrNull);
    cmbToolOp_AssocClass = op(QStringLiteral("Associated Class"), "cmbToolOp_AssocClass", 2046, C::ObjectOrNull);
    cmbToolOp_AssocType = op(QStringLiteral("Associated Type"), "cmbToolOp_AssocType", 2047, C::ObjectOrNull);
    cmbToolOp_Icon = op(QStringLiteral("Icon"), "cmbToolOp_Icon", 2048, C::ItemObject);
    cmbToolOp_FactName = op(QStringLiteral("Fact Name"), "cmbToolOp_FactName", 2049, C::ItemObject);
    f.Add(QStringLiteral("Macro Name"), edtToolOp_MacroName = edit(d, "edtToolOp_MacroName", tag::MacroOrFilename, C::Text));
    f.Add(QStringLiteral("Trigger Value Prompt"),
          edtToolOp_TriggerValuePrompt = edit(d, "edtToolOp_TriggerValuePrompt", 2075, C::Text));
    cmbToolOp_Trigger = op(QStringLiteral("Trigger Name"), "cmbToolOp_Trigger", 2053, C::ObjectOrNull);
    cmbToolOp_SecurityGroup =
        op(QStringLiteral("Security Group"), "cmbToolOp_SecurityGroup", tag::ToolbarSecurityGroup, C::ItemObject);
    cmbToolOp_ViewReference = op(QStringLiteral("View Reference"), "cmbToolOp_ViewReference", 2057, C::ItemObject);
    cmbToolOp_AutoZoomClass = op(QStringLiteral("Auto Zoom Class"), "cmbToolOp_AutoZoomClass", 2058, C::ObjectOrNull);
    cmbToolOp_ContextClass = op(QStringLiteral("Context Class"), "cmbToolOp_ContextClass", 2062, C::ObjectOrNull);
    cmbToolOp_SearchToRun = op(QStringLiteral("Search To Run"), "cmbToolOp_SearchToRun", 2064, C::ObjectOrNull);
    cmbToolOp_StateObj = op(QStringLiteral("State Object"), "cmbToolOp_StateObj", 2068, C::ObjectOrNull);
    cmbToolOp_StateFact = op(QStringLiteral("State Fact"), "cmbToolOp_StateFact", 2069, C::ObjectOrNull);
    cmbToolOp_SelMenu = op(QStringLiteral("Selection Menu"), "cmbToolOp_SelMenu", 2070, C::ObjectOrNull);
    cmbToolOp_ExportMap = op(QStringLiteral("Export Map"), "cmbToolOp_ExportMap", 2072, C::ItemObject);
    cmbToolOp_Transform = op(QStringLiteral("Transform"), "cmbToolOp_Transform", 2073, C::ItemObject);
    cmbToolOp_ContentType = op(QStringLiteral("Content Type"), "cmbToolOp_ContentType", 2074, C::ObjectOrNull);
    cbxToolOp_CreateOne = opTick(QStringLiteral("Create Only One"), "cbxToolOp_CreateOne", 2050);
    cbxToolOp_TrigRunOnce = opTick(QStringLiteral("Run Once Only"), "cbxToolOp_TrigRunOnce", 2054);
    cbxToolOp_SuppressSingleResult =
        opTick(QStringLiteral("Suppress Single Result"), "cbxToolOp_SuppressSingleResult", 2055);
    cbxToolOp_IgnoreRoot = opTick(QStringLiteral("New Root"), "cbxToolOp_IgnoreRoot", 2055);
    cbxToolOp_AddToMaster = opTick(QStringLiteral("Add To Master"), "cbxToolOp_AddToMaster", 2059);
    cbxToolOp_AutoCommit = opTick(QStringLiteral("Auto Commit"), "cbxToolOp_AutoCommit", 2060);
    cbxToolOp_AlwaysEnabled = opTick(QStringLiteral("Always Enabled"), "cbxToolOp_AlwaysEnabled", 2061);
    cbxToolOp_ListSectionObj = opTick(QStringLiteral("List Section Objects"), "cbxToolOp_ListSectionObj", 2063);
    cbxToolOp_ReuseView = opTick(QStringLiteral("Reuse View"), "cbxToolOp_ReuseView", 2067);
    lbxToolOp_Categories = categories(d, "lbxToolOp_Categories", tag::ToolbarCategories);
    btnToolOp_Categories = button(d, "btnToolOp_Categories", QStringLiteral("Edit categories"));
    f.Add(QStringLiteral("Categories"), row({lbxToolOp_Categories, btnToolOp_Categories}));
    f.End();
  }

  // ---- Layout Group: shown, never written from here
  {
    QWidget* p = Pages[pgLayoutGroup];
    TForm2 f(p, false);
    f.Add(QStringLiteral("Name"), edtLGName = edit(p, "edtLGName", 0, C::None));
    f.Add(QStringLiteral("Display Name"), edtLGDispName = edit(p, "edtLGDispName", 0, C::None));
    f.Add(QStringLiteral("Obsolete Date"), edtLGObsDate = edit(p, "edtLGObsDate", 0, C::None));
    f.Add(QStringLiteral("Description"), edtLGDesc = edit(p, "edtLGDesc", 0, C::None));
    f.Add(QStringLiteral("Object Class"), cmbLGObjClass = combo(p, "cmbLGObjClass", 0, C::None));
    f.Add(QStringLiteral("Type"), cmbLGType = combo(p, "cmbLGType", 0, C::None));
    f.Add(QString(), chkLGFixedFont = tick(p, "chkLGFixedFont", QStringLiteral("Use Fixed Font"), 0));
    f.Add(QStringLiteral("Key"), edtLGObjKey = edit(p, "edtLGObjKey", 0, C::None));
    for (QWidget* w : std::initializer_list<QWidget*>{cmbLGObjClass, cmbLGType, chkLGFixedFont}) w->setEnabled(false);
    f.End();
  }

  // ---- Tree
  {
    QWidget* p = Pages[pgTree];
    TForm2 f(p, false);
    f.Add(QStringLiteral("Reference Subset"),
          cmbTreeTab_ReferenceSubset = combo(p, "cmbTreeTab_ReferenceSubset", fact::ViewTreeSubset, C::ItemObject));
    f.Add(QStringLiteral("Node Icon"),
          cmbTreeTab_NodeIcon = combo(p, "cmbTreeTab_NodeIcon", fact::ViewTreeNodeIcon, C::ItemObject));
    f.Add(QStringLiteral("Node Text"),
          cmbTreeTab_NodeText = combo(p, "cmbTreeTab_NodeText", fact::ViewTreeNodeText, C::ItemObject));
    f.Add(QStringLiteral("Sibling Expand Text Format"),
          edtTreeTab_SiblingExpandFormat =
              edit(p, "edtTreeTab_SiblingExpandFormat", fact::ViewTreeSiblingFormat, C::Text));
    auto* dragDrop = Named(new TGroupBox(p), "gbxTreeTab_DragDrop");
    dragDrop->SetCaption(QStringLiteral("Drag && Drop"));
    TForm2 g(dragDrop, false);
    g.Add(QString(), cbTreeTab_Drag = tick(dragDrop, "cbTreeTab_Drag", QStringLiteral("Allow Drag"),
                                           fact::ViewTreeAllowDrag));
    g.Add(QString(), cbTreeTab_Drop = tick(dragDrop, "cbTreeTab_Drop", QStringLiteral("Allow Drop"),
                                           fact::ViewTreeAllowDrop));
    g.Add(QString(), cbTreeTab_AutoCommit = tick(dragDrop, "cbTreeTab_AutoCommit", QStringLiteral("Auto-commit on Drop"),
                                                 fact::ViewTreeAutoCommit));
    auto* choice = new QWidget(dragDrop);
    auto* choiceBox = new QHBoxLayout(choice);
    choiceBox->setContentsMargins(20, 0, 0, 0);
    rbAutoCommitAlways = Named(new TRadioButton(choice), "rbAutoCommitAlways");
    rbAutoCommitAlways->SetCaption(QStringLiteral("Always"));
    rbAutoCommitAlways->SetTag(fact::ViewTreeAutoCommit);
    rbAutoCommitView = Named(new TRadioButton(choice), "rbAutoCommitView");
    rbAutoCommitView->SetCaption(QStringLiteral("Only between Views"));
    rbAutoCommitView->SetTag(fact::ViewTreeAutoCommitBetween);
    FConvert.insert(rbAutoCommitAlways, C::Radio);
    FConvert.insert(rbAutoCommitView, C::Radio);
    choiceBox->addWidget(rbAutoCommitAlways);
    choiceBox->addWidget(rbAutoCommitView);
    choiceBox->addStretch(1);
    g.Add(QString(), choice);
    g.Add(QString(), cbTreeTab_MultiSelect = tick(dragDrop, "cbTreeTab_MultiSelect",
                                                  QStringLiteral("Allow Multiple Selection"), fact::ViewTreeMultiSelect));
    g.Add(QStringLiteral("OnDrop Trigger"), cmbTreeTab_DropTrigger = combo(dragDrop, "cmbTreeTab_DropTrigger",
                                                                           fact::ViewTreeOnDropTrigger, C::ItemObject));
    f.Span(dragDrop);
    f.End();
  }
}

void TfrmConfig::BuildColumnSets() {
  // Configuration: nine columns, one fixed row and column.
  const QStringList configHeaders = {"Configuration", "Value",         "Need Server Restart",
                                     "Need Cache Update", "Description", "Categories",
                                     "Last Modified",  "Last Modified User", "Version"};
  const int configWidths[] = {205, 170, 120, 120, 300, 160, 140, 140, 140};
  grdConfig->SetColCount(9);
  grdConfig->SetRowCount(2);
  grdConfig->SetFixedRows(1);
  grdConfig->SetFixedCols(1);
  for (int c = 0; c < 9; ++c) {
    grdConfig->SetCellText(c, 0, configHeaders[c]);
    grdConfig->SetColWidth(c, configWidths[c]);
  }
  // Layout groups: the row selector and eleven columns, one data row.
  const QStringList groupHeaders = {"Name",     "Caption",     "Class",      "Type",          "Fixed Font", "Tab Fact",
                                    "Description", "Categories", "Last Modified", "Last Modified User", "Version"};
  const int groupWidths[] = {100, 100, 64, 100, 64, 64, 160, 140, 120, 100, 100};
  grdLGroups->SetResGridOptions({goShowRowSelector});
  grdLGroups->SetColCount(12);
  grdLGroups->SetRowCount(2);
  grdLGroups->SetFixedRows(1);
  grdLGroups->ClearRow(1);
  for (int c = 0; c < 11; ++c) {
    grdLGroups->SetCellText(c, 0, groupHeaders[c]);
    grdLGroups->SetColWidth(c, groupWidths[c]);
  }
  // List: the row titles in the fixed column; one grid column per list column.
  ResetListGrid();
  // Toolbar: the row selector and 38 operation columns.
  const QStringList toolbarHeaders = {
      "Operation Name",  "Operation Display Name", "Operation Type",     "Security Group",     "Object Class",
      "Object Type",     "Associated Class",       "Associated Type",    "Description",        "Icon",
      "Trigger",         "Trigger Context Class",  "State Object",       "State Fact",         "Selection Menu",
      "Trigger Value Prompt", "Always Enabled",    "Trigger Run Once",   "List Section Objects", "New Root",
      "Search To Run",   "View Reference",         "Fact Name",          "Auto Zoom Class",    "Macro Name",
      "Create Only One", "Suppress Single Result", "Add To Master",      "Reuse View",         "Auto Commit",
      "Export Map",      "Filename Pattern",       "Transform",          "Content Type",       "Categories",
      "Last Modified",   "Last Modified User",     "Version"};
  const int toolbarWidths[] = {140, 160, 120, 140, 140, 140, 130, 130, 160, 140, 140, 140, 140,
                               140, 140, 140, 140, 130, 140, 140, 140, 160, 140, 140, 140, 130,
                               135, 140, 140, 140, 140, 140, 140, 140, 160, 140, 140, 140};
  grdToolbar->SetResGridOptions({goShowRowSelector});
  grdToolbar->SetColCount(int(toolbarHeaders.size()) + 1);
  grdToolbar->SetRowCount(2);
  grdToolbar->SetFixedRows(1);
  for (int c = 0; c < toolbarHeaders.size(); ++c) {
    grdToolbar->SetCellText(c, 0, toolbarHeaders[c]);
    grdToolbar->SetColWidth(c, toolbarWidths[c]);
  }
  TSGColumn* description = grdToolbar->ColumnControls()->Add();
  description->SetColumn(8);
  description->SetControl(mmoTooOp_Description);
}

void TfrmConfig::WireControls() {
  for (auto it = FConvert.cbegin(); it != FConvert.cend(); ++it) {
    QObject* control = it.key();
    switch (it.value()) {
      case TIdtConvert::Text:
      case TIdtConvert::Trimmed:
        if (auto* e = dynamic_cast<TEdit*>(control)) {
          e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
          e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
        }
        break;
      case TIdtConvert::Tick:
        static_cast<TCheckBox*>(dynamic_cast<TCheckBox*>(control))->OnClick = [this](QObject* s) {
          AllControlModifyOnChange(s);
        };
        break;
      case TIdtConvert::Radio:
        dynamic_cast<TRadioButton*>(control)->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
        break;
      case TIdtConvert::ResultsMode:
        dynamic_cast<TRadioGroup*>(control)->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
        break;
      case TIdtConvert::Categories: break;  // written by the categories buttons
      default:
        if (auto* c = dynamic_cast<TComboBox*>(control)) c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
        break;
    }
  }
  // Assign Operation has its own click handler.
  btnLayoutTab_Build->OnClick = [this](QObject*) { btnLayoutTab_BuildClick(); };
  // The tab's reference subset, help Browse, colour drawing and the Tree page's drag options.
  WireLookupControls();
  cbTabsTab_OpAssign->OnClick = [this](QObject*) {
    if (!FDisplaying) QvgTrace()->WriteMsg(QStringLiteral("IDT: cbTabsTab_OpAssignClick not wired"), {});
  };
}

TIdtConvert TfrmConfig::ConvertOf(QObject* control) const { return FConvert.value(control, TIdtConvert::None); }

QWidget* TfrmConfig::ControlOfTag(int page, int tag) const {
  if (page < 0 || page >= PageCount) return nullptr;
  for (QWidget* w : Pages[page]->findChildren<QWidget*>())
    if (vcl::TagOf(w) == tag && FConvert.contains(w)) return w;
  return nullptr;
}
