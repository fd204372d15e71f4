/*
 * Drives one view and a tree of child controllers through load, show, hide and unload. Load
 * fetches the template, runs OnLoad, instantiates the view where asked, and then creates and loads
 * the children; Show and Hide run their own hook first and then pass on to the static children
 * only. Load has to come before Show, because Show works on the children that Load stored. Unload
 * takes the children down before the view. The feature flag gates these four operations, and View,
 * LoadedViewControllers and the shown flag are the state they share.
 */
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "content/engine_interfaces.h"
#include "content/i_asset_service.h"
#include "data/account_models.h"
#include "data/i_database.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "platform/engine/object.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/dictionary.h"
#include "platform/runtime/format.h"
#include "views/element_interfaces.h"
#include "views/i_ui_root.h"
#include "views/view_controller_dependencies.h"
#include "views/view_interfaces.h"

namespace Korvel::Views {

// A controller of one view with an asynchronous Load, Show, Hide and a synchronous Unload, each
// answering a success flag. Controllers are held by shared pointers; a running operation keeps its
// controller alive.
class IViewController : public std::enable_shared_from_this<IViewController> {
public:
    virtual ~IViewController() = default;

    virtual Platform::String Id() const = 0;
    virtual bool IsShown() const = 0;
    // Throws NullReferenceException without a view.
    virtual bool IsVisible() const = 0;
    // True when the view was handed in at construction instead of being instantiated from a
    // template. A parent's Show and Hide reach only such children.
    virtual bool IsStatic() const = 0;
    // The time at which the last Show began. Before the first Show it is the construction time,
    // and after a Hide it is a default DateTime.
    virtual Platform::DateTime ShowTime() const = 0;
    virtual const std::type_info& ViewType() const = 0;
    virtual Platform::Task<bool> Show(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> Hide(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> Reset(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> Load(Platform::CancellationToken ct) = 0;
    virtual bool Unload() = 0;
    virtual bool GetFeatureFlag() const = 0;
    virtual Platform::Task<> WaitUntilIsShown(Platform::CancellationToken ct) = 0;
};

using ViewControllerList = std::vector<std::shared_ptr<IViewController>>;

namespace Detail {
std::string ShortName(const std::type_info& type);
std::string FullName(const std::type_info& type);
}  // namespace Detail

// The constructor chosen decides where the view comes from: made by the subclass through
// Instantiate, instantiated during Load, or passed in ready. Subclasses add behaviour through the
// On... hooks, while the order of the steps stays fixed in the static coroutines below.
template <typename TView>
class ViewController : public virtual IViewController {
public:
    // The focus listeners are bound to the raw `this`, so they must be gone from the UI root
    // before the controller is, even when no Hide or Unload took place.
    ~ViewController() override { DetachFocusListeners(); }

    Platform::String Id() const final { return IdField; }
    bool IsShown() const override { return isShown_; }
    bool IsVisible() const override { return View->IsActive(); }
    bool IsStatic() const final { return isStatic_; }
    Platform::DateTime ShowTime() const final { return showTime_; }
    const std::type_info& ViewType() const final { return typeid(TView); }
    bool GetFeatureFlag() const override { return true; }
    Platform::Task<bool> Reset(Platform::CancellationToken) override { return Platform::FromResult(true); }

    // The short name of TView.
    static std::string ViewName() { return Detail::ShortName(typeid(TView)); }

    Platform::Task<bool> Load(Platform::CancellationToken ct) final { return LoadRun(Keep(), this, ct); }
    Platform::Task<bool> Show(Platform::CancellationToken ct) final { return ShowRun(Keep(), this, ct); }
    Platform::Task<bool> Hide(Platform::CancellationToken ct) final { return HideRun(Keep(), this, ct); }

    bool Unload() final {
        // With the flag off Load fetched nothing, so there is nothing to release and this counts
        // as success.
        if (!GetFeatureFlag()) {
            return true;
        }
        // The children go first, while this view still exists, and their answers are not
        // collected. The map keeps its entries until the next Load replaces it.
        for (auto& [id, controller] : LoadedViewControllers) {
            controller->Unload();
        }
        // A controller that was left without a Hide must not hear focus changes any more.
        DetachFocusListeners();
        // The hook runs before the view is disposed, so it can still use View.
        OnUnload();
        if (View) {
            View->Dispose();
        }
        // An empty View lets the next Load instantiate again, since InstantiateRun returns early
        // when one is set. A static controller gets no new view that way, and its next Load throws
        // unless a subclass has set View.
        View = nullptr;
        // A static view came with its parent's template, so this controller loaded no asset of its
        // own to release.
        if (isStatic_) {
            return true;
        }
        return AssetService()->Unload(TemplateKey());
    }

    // Destroys the view's object (View itself is left to the caller); false without a view.
    Platform::Task<bool> DestroyViewObject(Platform::CancellationToken ct) {
        return DestroyRun(Keep(), this, ct);
    }

    // The predicate captures Keep() next to `this`, so the controller stays alive for as long as
    // the wait may call it.
    Platform::Task<> WaitUntilIsShown(Platform::CancellationToken ct) final {
        return Shared::TaskExtension::WaitUntil([self = Keep(), this] { return IsShown(); }, ct);
    }
    Platform::Task<> WaitUntilIsHidden(Platform::CancellationToken ct) {
        return Shared::TaskExtension::WaitUntil([self = Keep(), this] { return !IsShown(); }, ct);
    }

    ViewRef<TView> GetView() const { return View; }
    std::shared_ptr<ViewControllerDependencies> GetDependencies() const { return Dependencies; }
    const Platform::Dictionary<std::string, std::shared_ptr<IViewController>>& GetLoadedViewControllers()
        const {
        return LoadedViewControllers;
    }

protected:
    // A controller that makes and destroys its view itself (popups).
    ViewController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String id)
        : Dependencies(std::move(dependencies)), IdField(std::move(id)) {}
    // A controller whose view is instantiated under `viewParent` on Load (menus, windows).
    ViewController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String id,
                   std::shared_ptr<Services::Engine::ITransform> viewParent)
        : Dependencies(std::move(dependencies)), InstantiateOnLoad(true), IdField(std::move(id)) {
        // A null parent is logged but not refused. Load still instantiates the view with a null
        // parent and logs a further warning. Logger() works here because Dependencies is
        // initialised before the constructor body runs.
        if (!viewParent) {
            Services::KorvelLoggerExtensions::LogError(Logger(), "null viewparent passed to " + ViewName(),
                                                       "ViewController");
        }
        ViewParent = std::move(viewParent);
    }
    // A controller of a view that already exists inside a parent's template.
    ViewController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String id,
                   ViewRef<TView> view)
        : Dependencies(std::move(dependencies)), InstantiateOnLoad(true), IdField(std::move(id)) {
        // Refused at once, because a static controller never instantiates a view and could not
        // make up for a missing one.
        if (!view) {
            throw Platform::NullReferenceException("Passed null View in " + ViewName() +
                                                   " static constructor.");
        }
        View = std::move(view);
        // The flag makes Load and Unload skip the asset service. InstantiateOnLoad is true all the
        // same, so that Load still activates the view and runs OnInstantiate.
        isStatic_ = true;
    }

    // Called near the end of Show and Hide, after the hook and the children are done. The two
    // waits poll IsShown(), so an override has to keep that answer up to date.
    virtual void SetIsShown(bool isShown) { isShown_ = isShown; }
    // The content key of the view's template; a stand-in view may serve several ids.
    virtual Platform::String TemplateKey() const { return IdField; }
    // Called on each Load after the instantiation step, so that parts of View can be handed to
    // static children. Each controller returned must be non-null, with a non-null id that no other
    // one in the list has.
    virtual ViewControllerList CreateSubViewControllers() { return {}; }
    // The answers of OnLoad, OnShow, OnHide and OnInstantiate are awaited but not looked at, so a
    // hook that has to stop its operation must throw. Only the answer of OnDestroyViewObject is
    // passed on to the caller.
    virtual Platform::Task<bool> OnLoad(Platform::CancellationToken) { return Platform::FromResult(true); }
    virtual Platform::Task<bool> OnShow(Platform::CancellationToken) { return Platform::FromResult(true); }
    virtual Platform::Task<bool> OnHide(Platform::CancellationToken) { return Platform::FromResult(true); }
    virtual Platform::Task<bool> OnInstantiate(Platform::CancellationToken) {
        return Platform::FromResult(true);
    }
    virtual Platform::Task<bool> OnDestroyViewObject(Platform::CancellationToken) {
        return Platform::FromResult(true);
    }
    // This and OnAppUnfocus are bound to the UI root's listeners from Show until Hide, Unload or
    // destruction.
    virtual Platform::Task<bool> OnAppRefocus(Platform::String, Platform::CancellationToken) {
        return Platform::FromResult(true);
    }
    virtual Platform::Task<bool> OnAppUnfocus(Platform::String, Platform::CancellationToken) {
        return Platform::FromResult(true);
    }
    virtual void OnUnload() {}

    Platform::Task<bool> Instantiate(Platform::CancellationToken ct) {
        return InstantiateRun(Keep(), this, ct);
    }

    std::shared_ptr<Services::Engine::IAssetService> AssetService() const {
        return Dependencies->AssetService;
    }
    std::shared_ptr<Shared::ISynchronousDatabase> Database() const { return Dependencies->Database; }
    std::shared_ptr<Shared::IKorvelLogger> Logger() const { return Dependencies->Logger; }
    std::shared_ptr<Services::IAnalyticsAggregationService> Analytics() const {
        return Dependencies->AnalyticsService;
    }
    ViewRef<Engine::IUIRoot> UIRoot() const { return Dependencies->UIRoot; }
    std::shared_ptr<RichTextLocalizationService> LocalizationService() const {
        return Dependencies->LocalizationService;
    }
    Models::TimeModel TimeModel() const {
        return Database()->template GetSingletonOrDefault<Models::TimeModel>("TimeModel");
    }
    // This and RectTransform() go through View, so they belong after the instantiation;
    // IsInstantiated() tells whether a view is set.
    std::shared_ptr<Services::Engine::ISceneObject> SceneObject() const { return View->SceneObject(); }
    std::shared_ptr<Services::Engine::IRectTransform> RectTransform() const { return View->RectTransform(); }
    bool IsInstantiated() const { return static_cast<bool>(View); }

    // Finds a child by its view id. LoadRun fills the map only after OnLoad and OnInstantiate, so
    // during a first Load those hooks get the NullReferenceException for any id. A child of
    // another type gives a GeneralException.
    template <typename TViewController>
    std::shared_ptr<TViewController> GetLoadedViewController(const Platform::String& viewId) const {
        auto found = LoadedViewControllers.find(viewId.Value());
        if (found == LoadedViewControllers.end()) {
            throw Platform::NullReferenceException(
                Platform::Format("{0} not found in {1} for {2} {3}", viewId, "LoadedViewControllers",
                                 "GetType", Detail::FullName(typeid(TView))));
        }
        auto typed = std::dynamic_pointer_cast<TViewController>(found->second);
        if (!typed) {
            throw Platform::GeneralException("Controller with " + viewId.Value() + " is not of type " +
                                             Detail::ShortName(typeid(TViewController)));
        }
        return typed;
    }
    // Uses the short type name of TViewModel as the id, so the child must have been created with
    // exactly that id.
    template <typename TViewModel, typename TViewController>
    std::shared_ptr<TViewController> GetLoadedViewController() const {
        return GetLoadedViewController<TViewController>(
            Platform::String(Detail::ShortName(typeid(TViewModel))));
    }

    std::shared_ptr<ViewControllerDependencies> Dependencies;
    // When false, Load leaves View alone and the subclass calls Instantiate when it wants the
    // view.
    bool InstantiateOnLoad = false;
    // Child controllers by their id, replaced as a whole on each Load.
    Platform::Dictionary<std::string, std::shared_ptr<IViewController>> LoadedViewControllers;
    std::shared_ptr<Services::Engine::ITransform> ViewParent;
    // Empty until the instantiation unless passed in at construction. Unload clears it, whereas
    // DestroyViewObject leaves it set.
    ViewRef<TView> View;
    Platform::String IdField;

private:
    // Gives null instead of throwing when no shared pointer owns the controller, as is the case
    // inside its constructor. An operation started then does not keep the controller alive.
    std::shared_ptr<IViewController> Keep() { return weak_from_this().lock(); }

    // Builds a new listener at each call. The one given to RemoveListener is therefore not the
    // instance that was added, and the two match by their bound object and method.
    Engine::ElementListener RefocusDelegate() {
        return Engine::ElementListener::Bind(this, &ViewController::OnAppRefocus);
    }
    Engine::ElementListener UnfocusDelegate() {
        return Engine::ElementListener::Bind(this, &ViewController::OnAppUnfocus);
    }
    // Runs from Hide, Unload and the destructor, so it may come several times in a row or without
    // any Show before it.
    void DetachFocusListeners() {
        if (!Dependencies || !Dependencies->UIRoot) {
            return;
        }
        if (auto refocus = Dependencies->UIRoot->RefocusListener()) {
            refocus->RemoveListener(RefocusDelegate());
        }
        if (auto unfocus = Dependencies->UIRoot->UnfocusListener()) {
            unfocus->RemoveListener(UnfocusDelegate());
        }
    }

    // The operations run as static coroutines over a kept reference: a member coroutine would
    // reach a freed `this` once the owner let go of the controller mid-operation.
    static Platform::Task<bool> LoadRun(std::shared_ptr<IViewController> keep, ViewController* self,
                                        Platform::CancellationToken ct) {
        (void)keep;
        using Shared::TaskExtension::WithCancel;
        if (!self->GetFeatureFlag()) {
            co_return false;
        }
        // A static view needs no template, as its objects already exist inside the parent's.
        if (!self->isStatic_) {
            co_await WithCancel(self->AssetService()->LoadSceneObject(self->TemplateKey(), ct), ct,
                                Platform::String("Load"));
        }
        co_await WithCancel(self->OnLoad(ct), ct, Platform::String("Load"));
        if (self->InstantiateOnLoad) {
            co_await WithCancel(self->Instantiate(ct), ct, Platform::String("Load"));
        }
        // Collected in a local map first, so that a bad child leaves LoadedViewControllers as it
        // was. With two children of id "A", the first is inserted, try_emplace refuses the second,
        // and the exception leaves before the field is assigned.
        Platform::Dictionary<std::string, std::shared_ptr<IViewController>> controllers;
        for (auto& controller : self->CreateSubViewControllers()) {
            if (!controller || controller->Id().IsNull()) {
                throw Platform::ArgumentNullException("key");
            }
            if (!controllers.try_emplace(controller->Id().Value(), controller).second) {
                throw Platform::ArgumentException("An item with the same key has already been added. Key: " +
                                                  controller->Id().Value());
            }
        }
        self->LoadedViewControllers = std::move(controllers);
        std::vector<Platform::Task<bool>> loads;
        for (auto& [id, controller] : self->LoadedViewControllers) {
            loads.push_back(controller->Load(ct));
        }
        // The children load as a group, and their answers are dropped. A child whose feature flag
        // is off answers false, yet this Load still answers true.
        co_await Shared::TaskExtension::WhenAll(ct, std::move(loads));
        co_return true;
    }

    static Platform::Task<bool> InstantiateRun(std::shared_ptr<IViewController> keep, ViewController* self,
                                               Platform::CancellationToken ct) {
        (void)keep;
        if (!self->GetFeatureFlag()) {
            co_return false;
        }
        if (!self->isStatic_) {
            if (!self->ViewParent) {
                Services::KorvelLoggerExtensions::LogWarning(
                    self->Logger(), ViewName() + " has no ViewParent.", "Instantiate");
            }
            // Returning here also skips OnInstantiate, so the hook does not run a second time for
            // the same view.
            if (self->View) {
                Services::KorvelLoggerExtensions::LogWarning(
                    self->Logger(), Detail::ShortName(self->ViewType()) + " is already Instantiated.");
                co_return true;
            }
            Platform::Ref<Platform::SceneObject> instance = co_await Shared::TaskExtension::WithCancel(
                self->AssetService()->InstantiateTemplate(self->TemplateKey(), ct, self->ViewParent), ct,
                Platform::String("Instantiate"));
            if (instance) {
                self->View = GetComponentAs<TView>(*instance);
                // The template's object has no TView component. It is destroyed so that it does
                // not stay behind in the scene, and the empty View then leads to the exception
                // below.
                if (!self->View) {
                    Platform::Destroy(instance);
                }
            }
        }
        // One check for three cases: no instance came back, the instance had no TView, or a static
        // controller has lost its view.
        if (!self->View) {
            throw Platform::GeneralException(Detail::ShortName(typeid(*self)) +
                                             " view failed to instantiate.");
        }
        // Applies to static views as well: one that is inactive inside its parent's template
        // becomes active during Load, before any Show.
        if (!self->View->IsActive()) {
            self->View->RealSceneObject()->SetActive(true);
        }
        co_await Shared::TaskExtension::WithCancel(self->OnInstantiate(ct), ct,
                                                   Platform::String("Instantiate"));
        co_return true;
    }

    static Platform::Task<bool> ShowRun(std::shared_ptr<IViewController> keep, ViewController* self,
                                        Platform::CancellationToken ct) {
        (void)keep;
        if (!self->GetFeatureFlag()) {
            co_return false;
        }
        if (auto refocus = self->UIRoot()->RefocusListener()) {
            refocus->AddListener(self->RefocusDelegate());
        }
        if (auto unfocus = self->UIRoot()->UnfocusListener()) {
            unfocus->AddListener(self->UnfocusDelegate());
        }
        // Set before OnShow, so the hook can read it and the duration of the hook does not shift
        // it.
        self->showTime_ = self->TimeModel().CurrentTrueTime();
        Services::KorvelLoggerExtensions::LogMessage(
            self->Logger(),
            Platform::Format("Show {0} {1} {2:G}", Detail::ShortName(self->ViewType()), "ShowTime",
                             self->showTime_),
            "Show");
        co_await Shared::TaskExtension::WithCancel(self->OnShow(ct), ct, Platform::String("Show"));
        std::vector<Platform::Task<bool>> shows;
        for (auto& [id, controller] : self->LoadedViewControllers) {
            // Children with a template of their own are left to whoever opens them.
            if (controller->IsStatic()) {
                shows.push_back(controller->Show(ct));
            }
        }
        std::vector<bool> results = co_await Shared::TaskExtension::WhenAll(ct, std::move(shows));
        // Set whatever the children answered. With child results true and false, Show answers
        // false while IsShown() is already true; with no static children the loop does not run and
        // the answer is true.
        self->SetIsShown(true);
        bool all = true;
        for (bool result : results) {
            all = all && result;
        }
        co_return all;
    }

    static Platform::Task<bool> HideRun(std::shared_ptr<IViewController> keep, ViewController* self,
                                        Platform::CancellationToken ct) {
        (void)keep;
        if (!self->GetFeatureFlag()) {
            co_return false;
        }
        // Detached before OnHide, so a focus change while the view is hiding no longer reaches
        // this controller.
        self->DetachFocusListeners();
        co_await Shared::TaskExtension::WithCancel(self->OnHide(ct), ct, Platform::String("Hide"));
        std::vector<Platform::Task<bool>> hides;
        for (auto& [id, controller] : self->LoadedViewControllers) {
            if (controller->IsStatic()) {
                hides.push_back(controller->Hide(ct));
            }
        }
        // Unlike in Show, the children's answers are not combined; Hide answers true once all of
        // them have finished.
        co_await Shared::TaskExtension::WhenAll(ct, std::move(hides));
        self->showTime_ = Platform::DateTime();
        // Comes last, so WaitUntilIsHidden ends only after the hook and the static children are
        // done.
        self->SetIsShown(false);
        co_return true;
    }

    static Platform::Task<bool> DestroyRun(std::shared_ptr<IViewController> keep, ViewController* self,
                                           Platform::CancellationToken ct) {
        (void)keep;
        if (!self->View) {
            co_return false;
        }
        // The destruction is requested before the hook runs, so OnDestroyViewObject should not
        // build on the view's object. The feature flag plays no part here; only a missing view
        // gives false without calling the hook.
        Platform::Destroy(self->View->RealSceneObject());
        co_return co_await Shared::TaskExtension::WithCancel(self->OnDestroyViewObject(ct), ct,
                                                             Platform::String("DestroyViewObject"));
    }

    // Set only by the constructor that takes an existing view, and fixed from then on.
    bool isStatic_ = false;
    bool isShown_ = false;
    Platform::DateTime showTime_ = Platform::DateTime::UtcNow();
};

}  // namespace Korvel::Views
