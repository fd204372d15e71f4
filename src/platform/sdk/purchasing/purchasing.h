#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"

// The platform store's in-app purchasing package as the game calls it: the online-services core,
// a catalogue of products, initialisation with a store listener, a purchase flow whose purchases
// carry a signed receipt, and confirmation of pending purchases. The store behind it is a
// stand-in: scriptable by tests (initialisation and purchase outcomes, delays) and recording what
// was asked; a purchase left pending is delivered again at the next initialisation, as stores do.
namespace Platform::Sdk::Purchasing {

// A decimal number exactly as the store writes it ("4.99" is 499 hundredths, never 498.99...).
struct Decimal {
    int64_t Units = 0;
    // Digits after the point: the value is Units / 10^Scale.
    int Scale = 0;

    // Null for text that is not a plain non-negative decimal with at most 18 digits.
    static std::optional<Decimal> Parse(std::string_view text);
    std::string ToString() const;
    // The value times 100, the rest cut off (0.999 gives 99); null when it does not fit 32 bits.
    std::optional<uint32_t> HundredthsTruncated() const;
    bool operator==(const Decimal&) const = default;
};

enum class ProductType { Consumable, NonConsumable, Subscription };
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);

struct ProductDefinition {
    std::string id;
    std::string storeSpecificId;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    Decimal localizedPrice;
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string isoCurrencyCode;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    std::string transactionID;
    // The store's receipt text of a purchase; empty when there is none.
    std::string receipt;
    bool hasReceipt() const { return !receipt.empty(); }
};
using ProductPtr = std::shared_ptr<const Product>;

struct PurchaseEventArgs {
    // Null when the store delivered a purchase of no known product.
    ProductPtr purchasedProduct;
};

enum class PurchaseProcessingResult { Complete, Pending };

class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
    virtual std::vector<ProductPtr> Products() const = 0;
};
class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
};

// The store's callbacks; every one arrives on a later frame than the call that led to it.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(std::shared_ptr<IStoreController> controller,
                               std::shared_ptr<IExtensionProvider> extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& purchaseEvent) = 0;
    virtual void OnPurchaseFailed(ProductPtr product, PurchaseFailureReason reason) = 0;
};

class StandardPurchasingModule {
public:
    static StandardPurchasingModule Instance() { return {}; }
};

class ConfigurationBuilder {
public:
    static ConfigurationBuilder Instance(StandardPurchasingModule module);
    ConfigurationBuilder& AddProduct(std::string id, ProductType type);
    const std::vector<ProductDefinition>& Products() const { return products_; }

private:
    std::vector<ProductDefinition> products_;
};

struct InitializationOptions {
    std::string EnvironmentName;
    InitializationOptions& SetEnvironmentName(std::string name) {
        EnvironmentName = std::move(name);
        return *this;
    }
};

// The platform's online-services core, which the purchasing package needs started first.
class ServicesCore {
public:
    static Task<> InitializeAsync(InitializationOptions options);
};

// Starts the package: the listener (held weakly) hears OnInitialized or OnInitializeFailed.
void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder);

// What the store offers for a product id: its price and currency.
struct StoreListing {
    std::string ProductId;
    std::string Price;
    std::string IsoCurrencyCode = "EUR";
    std::string Title;
};

// How the next purchase ends: bought (with a signed receipt), bought without a receipt, refused
// with a reason, or never answered.
struct PurchaseOutcome {
    enum class Kind { Bought, BoughtWithoutReceipt, BoughtUnknownProduct, Failed, Never };
    Kind Outcome = Kind::Bought;
    PurchaseFailureReason Reason = PurchaseFailureReason::Unknown;

    static PurchaseOutcome Bought() { return {}; }
    static PurchaseOutcome Failed(PurchaseFailureReason reason) { return {Kind::Failed, reason}; }
};

struct InitializationOutcome {
    enum class Kind { Succeed, Fail, FailWithMessage, Never };
    Kind Outcome = Kind::Succeed;
    InitializationFailureReason Reason = InitializationFailureReason::PurchasingUnavailable;
    std::string Message;
};

// The platform store behind the package.
class StoreStandIn : public std::enable_shared_from_this<StoreStandIn> {
public:
    struct Settings {
        std::vector<StoreListing> Listings;
        // Signs the purchase data of every receipt; the backend checks receipts with the same key.
        std::string SigningKey;
        std::string PackageName = "com.korvel.quellmark";
        TimeSpan PurchaseDelay = TimeSpan::FromMilliseconds(500);
    };

    static std::shared_ptr<StoreStandIn> Create(Settings settings);
    // The store installed by the innermost Scope, else the process-wide one (an empty store).
    static StoreStandIn& Current();
    class Scope {
    public:
        explicit Scope(StoreStandIn& store);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        StoreStandIn* previous_;
    };

    Settings Configuration;
    InitializationOutcome NextInitialization;
    void ScriptPurchase(PurchaseOutcome outcome) { purchaseScript_.push_back(outcome); }

    // Purchases answered Pending and not yet confirmed, oldest first.
    const std::vector<ProductPtr>& PendingPurchases() const { return pending_; }
    // Purchases answered Complete or confirmed, by transaction id.
    const std::vector<std::string>& FinishedTransactions() const { return finished_; }
    const std::vector<std::string>& Calls() const { return calls_; }
    int CallCount(const std::string& call) const;
    const std::vector<std::string>& CoreEnvironments() const { return coreEnvironments_; }

    // The receipt the store writes for a purchase of the product, signed with the key.
    std::string MakeReceipt(const std::string& productId, const std::string& orderId,
                            const std::string& transactionId) const;

    void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder);
    void InitializeCore(const std::string& environment);

private:
    friend class Controller;
    explicit StoreStandIn(Settings settings) : Configuration(std::move(settings)) {}

    ProductPtr MakeProduct(const ProductDefinition& definition, std::string transactionId = {},
                           std::string receipt = {}) const;
    void Purchase(const std::string& productId);
    void Confirm(const Product& product);
    // Hands a purchase to the listener and keeps it when the answer is Pending.
    void Deliver(ProductPtr product);

    std::weak_ptr<IStoreListener> listener_;
    std::vector<ProductDefinition> catalogue_;
    std::deque<PurchaseOutcome> purchaseScript_;
    std::vector<ProductPtr> pending_;
    std::vector<std::string> finished_;
    std::vector<std::string> calls_;
    std::vector<std::string> coreEnvironments_;
    int purchases_ = 0;
};

}  // namespace Platform::Sdk::Purchasing
