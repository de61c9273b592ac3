// The tool registry of the main window: the class list, the fixed lists and
// a list per fact-based class, each tied to the form manager of its tool.
#include <QCoreApplication>
#include <QScreen>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/QvaSplash.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/data/kinds/RAdminListThesaurus.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/BaseMaint.h"

namespace {

// The list of a class whose kind is not registered yet: it loads and holds nothing.
class TRListPlaceholder : public TRAdminList_Thesaurus {
  RTL_CLASS_INLINE(TRListPlaceholder, TRAdminList_Thesaurus)
 public:
  using TRAdminList_Thesaurus::TRAdminList_Thesaurus;
};

}  // namespace

void TfrmConfigLoomstead::SplashStage(const QString& text, bool step) {
  if (!FSplashScreen) return;
  QvgTrace()->WriteMsg(QStringLiteral("Splash stage: ") + text, {nullptr, nullptr, tcVisualControllers});
  FSplashScreen->NextStage(text);
  if (step) FSplashScreen->NextStep();
}

void TfrmConfigLoomstead::FreeSplash() {
  delete FSplashScreen;
  FSplashScreen = nullptr;
}

TRFormManager* TfrmConfigLoomstead::AddManager(std::unique_ptr<TRFormManager> manager) {
  FFormManagers.push_back(std::move(manager));
  return FFormManagers.back().get();
}

TRAdminObjList* TfrmConfigLoomstead::AddList(int classKey, TRFormManager* manager, bool factBased) {
  // A fixed list's kind comes from its own subsystem; until that registers
  // it, a placeholder stands in (never the fact-based default kind).
  std::unique_ptr<TRAdminObjList> made =
      factBased ? TRAdminObjList::Create(classKey) : TRAdminObjList::CreateRegistered(classKey);
  if (!made) made = std::make_unique<TRListPlaceholder>(classKey);
  TRAdminObjList* list = made.get();
  FLists.push_back(std::move(made));
  // AddClass gave it the class manager; it belongs to its own tool's.
  if (manager != FClassManager) {
    FClassManager->RemoveList(list);
    list->SetFormManager(manager);
    manager->AddList(list);
  }
  GetDataMan()->AddObjList(classKey, list, false);
  return list;
}

void TfrmConfigLoomstead::InitialiseConfigClass() {
  FInitialised = false;
  if (FShowSplash) {
    FSplashScreen = new TQvafrmSplashScreen(this);
    FSplashScreen->SetCaption(QStringLiteral("Configuration Loomstead"));
    FSplashScreen->SetSteps(140);
    if (QScreen* s = screen()) FSplashScreen->move(s->geometry().center() - FSplashScreen->rect().center());
    FSplashScreen->show();
    FSplashScreen->repaint();
    SplashStage(QStringLiteral("Initialising"), false);
  }
  TRDataMan::SetMainWindow(this);
  FClassList = std::make_unique<TRAdminList_Class>(1);
  FClassManager = AddManager(std::make_unique<TRFM_Class>(this));
  FClassList->SetFormManager(FClassManager);
  FClassManager->AddList(FClassList.get());

  struct SplashGuard {
    TfrmConfigLoomstead* Window;
    ~SplashGuard() { Window->FreeSplash(); }
  } guard{this};
  try {
    TRDataMan* dm = GetDataMan();
    dm->AddObjList(1, FClassList.get(), false);
    FClassList->GetNames();
    FClassList->SetCoreKeyLimit(FClassList->GetInt(1, 10022));
    if (FSplashScreen) FSplashScreen->SetSteps(FClassList->Count() + 2);
    QvgTrace()->WriteMsg(QStringLiteral("Splash steps: %1").arg(FClassList->Count() + 2),
                         {nullptr, nullptr, tcVisualControllers});
    SplashStage(QStringLiteral("Allocating Fact class"));

    TRFormManager* fact = AddManager(std::make_unique<TRFM_Fact>(this));
    AddList(2, fact);
    SplashStage(QStringLiteral("Allocating Configuration class"));
    TRFormManager* config = AddManager(std::make_unique<TRFM_Config>(this));
    AddList(3, config);
    TRFormManager* layoutBuilder = AddManager(std::make_unique<TRFM_LayoutBuilder>(this));
    auto fixed = [&](const char* stage, int key, TRFormManager* manager) {
      SplashStage(QString::fromLatin1(stage));
      AddList(key, manager);
      return manager;
    };
    auto made = [&](auto manager) { return AddManager(std::move(manager)); };
    fixed("Allocating Search class", 7, made(std::make_unique<TRFM_Search>(this)));
    fixed("Allocating Parameter class", 8, made(std::make_unique<TRFM_Param>(this)));
    fixed("Allocating Merge Definition class", 10, made(std::make_unique<TRFM_Template>(this)));
    fixed("Allocating Cross Validation class", 22, made(std::make_unique<TRFM_CrossVal>(this)));
    fixed("Allocating Thesaurus class", 23, made(std::make_unique<TRFM_Thesaurus>(this)));
    fixed("Allocating Import/Export class", 24, made(std::make_unique<TRFM_ImpExp>(this)));
    TRFormManager* triggers = fixed("Allocating Trigger class", 25, made(std::make_unique<TRFM_Triggers>(this)));
    fixed("Allocating Trigger Condition class", 26, triggers);
    fixed("Allocating Triggered Operation class", 27, triggers);
    fixed("Allocating Business Rule class", 21, made(std::make_unique<TRFM_BusinessRule>(this)));
    TRFormManager* actionHier = fixed("Allocating Action Group class", 28, made(std::make_unique<TRFM_ActionHier>(this)));
    TRFormManager* factState = fixed("Allocating Fact State class", 29, made(std::make_unique<TRFM_FactState>(this)));
    fixed("Allocating Calendar class", 9, made(std::make_unique<TRFM_Calendar>(this)));
    fixed("Allocating External Services class", 30, made(std::make_unique<TRFM_ExtServ>(this)));
    fixed("Allocating User Prompt class", 31, made(std::make_unique<TRFM_Prompt>(this)));

    auto stage = [&](const char* text, auto manager) {
      SplashStage(QString::fromLatin1(text));
      return AddManager(std::move(manager));
    };
    TRFormManager* scripting = stage("Allocating Scripting class", std::make_unique<TRFM_Scripting>(this));
    TRFormManager* permissions = stage("Allocating Permission class", std::make_unique<TRFM_UserPermissions>(this));
    TRFormManager* icon = stage("Allocating Icon class", std::make_unique<TRFM_Icon>(this));
    TRFormManager* image = stage("Allocating Image class", std::make_unique<TRFM_Image>(this));
    TRFormManager* notification = stage("Allocating Notification class", std::make_unique<TRFM_Notification>(this));
    TRFormManager* menu = stage("Allocating Menu class", std::make_unique<TRFM_Menu>(this));
    TRFormManager* otv = stage("Allocating OTV Function class", std::make_unique<TRFM_OTVFunction>(this));
    TRFormManager* message = stage("Allocating Message class", std::make_unique<TRFM_Message>(this));
    TRFormManager* audit = stage("Allocating Audit class", std::make_unique<TRFM_Audit>(this));

    QvgTrace()->WriteMsg(QStringLiteral("Initialising factbased classes"), {nullptr, nullptr, tcVisualControllers});
    TRFormManager* escalation = nullptr;
    auto managerOf = [&](int key) -> TRFormManager* {
      switch (key) {
        case 25: case 26: case 27: return triggers;
        case 50: case 168: return message;
        case 52: return config;
        case 53: case 54: case 55: case 56: case 57: case 58: return permissions;
        case 64: return factState;
        case 65:
          if (!escalation) escalation = AddManager(std::make_unique<TRFM_Escalation>(this));
          return escalation;
        case 66: case 67: case 68: return scripting;
        case 69: return image;
        case 70: return icon;
        case 122: return actionHier;
        case 149: return notification;
        case 153: return menu;
        case 158: return layoutBuilder;
        case 164: return otv;
        case 171: return audit;
        default: return FClassManager;
      }
    };
    // The keys first: making lists must not disturb the walk over the class list.
    std::vector<std::pair<int, QString>> classes;
    TRAdminObject* object = nullptr;
    FClassList->First();
    while (FClassList->Next(object)) classes.emplace_back(object->Key(), object->Name);
    int count = 0;
    for (const auto& [key, name] : classes) {
      if (++count >= 25) SplashStage(QStringLiteral("Allocating ") + name + QStringLiteral(" class"));
      if (ApplicationTerminated()) return;
      const TRAdminObj_Class* record = FClassList->FindClass(key);
      if (!record || !record->IsFactBased() || record->AdminList) continue;
      AddList(key, managerOf(key), true);
    }
    FreeSplash();
    FInitialised = true;
    // The category class with its facts, and the message classes the message
    // texts are read from.
    dm->GetFullObject(1, 170, false, false);
    dm->LoadClassFacts(170, false);
    dm->AssignSystemFacts(170);
    for (int messageClass : {50, 51, 71}) dm->LoadClass(messageClass);
  } catch (const EAbort&) {
    FreeSplash();
    FStartFailed = true;
    TerminateApplication();
  }
}

TRAdminObjList* TfrmConfigLoomstead::GetAdminList(int classKey) {
  if (classKey == 1) return FClassList.get();
  const TRAdminObj_Class* record = FClassList ? FClassList->FindClass(classKey) : nullptr;
  return record ? record->AdminList : nullptr;
}

namespace {
TRAdminList_FactBased* FactBasedListOf(TfrmConfigLoomstead* window, const TRAdminObj_Fact* fact) {
  auto* list = dynamic_cast<TRAdminList_FactBased*>(window->GetAdminList(fact->OwningClass));
  if (!list) MessageDlg(QStringLiteral("Class is not factbased"), mtError, {mbOK}, 0);
  return list;
}
}  // namespace

void TfrmConfigLoomstead::AddNewFact(TRAdminObj_Fact* fact) {
  if (TRAdminList_FactBased* list = FactBasedListOf(this, fact)) list->AddFactDef(fact);
}

void TfrmConfigLoomstead::DeleteFact(TRAdminObj_Fact* fact) {
  if (TRAdminList_FactBased* list = FactBasedListOf(this, fact)) list->RemoveFactDef(fact->Key());
}

TRFormManager* TfrmConfigLoomstead::ManagerOf(int classKey) {
  if (classKey == 1) return FClassManager;
  const TRAdminObjList* list = GetAdminList(classKey);
  return list ? dynamic_cast<TRFormManager*>(list->FormManager()) : nullptr;
}

void TfrmConfigLoomstead::AddClass(TRAdminObjList* list) {
  if (!FClassList) return;
  if (TRAdminObj_Class* record = FClassList->FindClass(list->ClassKey())) record->AddList(list);
  list->SetFormManager(FClassManager);
  if (FClassManager) FClassManager->AddList(list);
}

void TfrmConfigLoomstead::RemoveClass(TRAdminObjList* list) {
  if (auto* manager = dynamic_cast<TRFormManager*>(list->FormManager())) manager->RemoveList(list);
  if (FClassList && FClassList->FindClass(list->ClassKey())) FClassList->TakeObject(list->ClassKey());
}

void TfrmConfigLoomstead::CreateConfigTool(int classKey, int objKey, int tabClass) {
  QvgTrace()->WriteMsg(QStringLiteral("CreateConfigTool Class: %1, Obj: %2").arg(classKey).arg(objKey),
                       {nullptr, nullptr, tcVisualControllers});
  const int level = ToolLevel(classKey);
  if (TRFormManager* manager = ManagerOf(classKey))
    manager->ShowToolForm(classKey, objKey, tabClass, level == 1);
  else
    qvMessageDlgText(QStringLiteral("The tool is not implemented."), mtInformation, {mbOK}, 0, nullptr);
  if (FActiveConfigTool) QCoreApplication::processEvents();
}

int TfrmConfigLoomstead::CreateConfigToolExt2(int classKey, int objKey, int tabClass,
                                              const TRFormManager::TObjKeyEvent& onCreated) {
  QvgTrace()->WriteMsg(
      QStringLiteral("CreateConfigToolExt Class: %1, Obj: %2, Tabclass: %3").arg(classKey).arg(objKey).arg(tabClass),
      {nullptr, nullptr, tcVisualControllers});
  const int level = ToolLevel(classKey);
  // A read-only user cannot create an object in a picker.
  if (level == 0 || (level == 1 && objKey <= 0)) {
    qvMessageDlg(41768, mtError, {mbOK}, nullptr, true);
    return 0;
  }
  TRFormManager* manager = ManagerOf(classKey);
  if (!manager) {
    qvMessageDlgText(QStringLiteral("The tool is not implemented."), mtInformation, {mbOK}, 0, nullptr);
    return 0;
  }
  const int result = manager->ShowModalToolForm(classKey, objKey, tabClass, onCreated, level == 1);
  QvgTrace()->WriteMsg(QStringLiteral("Modal Result %1").arg(result), {nullptr, nullptr, tcVisualControllers});
  return result;
}
