#include "platform/sdk/purchasing/purchasing.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/runtime/frame_scheduler.h"
#include "platform/sdk/purchasing/receipt_signature.h"

namespace Platform::Sdk::Purchasing {

namespace {

StoreStandIn*& ScopedStore() {
    static StoreStandIn* store = nullptr;
    return store;
}

Task<> RunLater(std::weak_ptr<StoreStandIn> store, TimeSpan delay, std::function<void(StoreStandIn&)> action) {
    co_await NextFrame();
    co_await Delay(delay);
    if (auto alive = store.lock()) {
        action(*alive);
    }
}

}  // namespace

// --- Decimal

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    Decimal value;
    bool point = false;
    int digits = 0;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9' || ++digits > 18) {
            return std::nullopt;
        }
        value.Units = value.Units * 10 + (c - '0');
        value.Scale += point ? 1 : 0;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

std::string Decimal::ToString() const {
    std::string digits = std::to_string(Units);
    if (Scale == 0) {
        return digits;
    }
    if (static_cast<int>(digits.size()) <= Scale) {
        digits.insert(0, static_cast<std::size_t>(Scale + 1) - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(Scale), ".");
    return digits;
}

std::optional<uint32_t> Decimal::HundredthsTruncated() const {
    // Units has up to 18 digits: scaling it up may leave 64 bits, so the bound is checked first.
    constexpr int64_t most = std::numeric_limits<uint32_t>::max();
    int64_t value = Units;
    int scale = Scale;
    for (; scale < 2; ++scale) {
        if (value > most) {
            return std::nullopt;
        }
        value *= 10;
    }
    for (; scale > 2; --scale) {
        value /= 10;
    }
    if (value > most) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

const char* ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "Unknown";
}

const char* ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

ConfigurationBuilder ConfigurationBuilder::Instance(StandardPurchasingModule) { return {}; }

ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type) {
    products_.push_back({id, id, type});
    return *this;
}

Task<> ServicesCore::InitializeAsync(InitializationOptions options) {
    StoreStandIn::Current().InitializeCore(options.EnvironmentName);
    co_await NextFrame();
}

void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) {
    StoreStandIn::Current().Initialize(std::move(listener), builder);
}

// --- The store

class Controller final : public IStoreController {
public:
    explicit Controller(std::weak_ptr<StoreStandIn> store) : store_(std::move(store)) {}
    void InitiatePurchase(const std::string& productId) override {
        if (auto store = store_.lock()) {
            store->Purchase(productId);
        }
    }
    void ConfirmPendingPurchase(const Product& product) override {
        if (auto store = store_.lock()) {
            store->Confirm(product);
        }
    }
    std::vector<ProductPtr> Products() const override {
        std::vector<ProductPtr> products;
        if (auto store = store_.lock()) {
            for (const auto& definition : store->catalogue_) {
                products.push_back(store->MakeProduct(definition));
            }
        }
        return products;
    }

private:
    std::weak_ptr<StoreStandIn> store_;
};

std::shared_ptr<StoreStandIn> StoreStandIn::Create(Settings settings) {
    return std::shared_ptr<StoreStandIn>(new StoreStandIn(std::move(settings)));
}

StoreStandIn& StoreStandIn::Current() {
    if (ScopedStore() != nullptr) {
        return *ScopedStore();
    }
    static std::shared_ptr<StoreStandIn> process = Create({});
    return *process;
}

StoreStandIn::Scope::Scope(StoreStandIn& store) : previous_(ScopedStore()) { ScopedStore() = &store; }
StoreStandIn::Scope::~Scope() { ScopedStore() = previous_; }

int StoreStandIn::CallCount(const std::string& call) const {
    int count = 0;
    for (const auto& made : calls_) {
        count += made == call ? 1 : 0;
    }
    return count;
}

void StoreStandIn::InitializeCore(const std::string& environment) {
    calls_.push_back("InitializeCore(" + environment + ")");
    coreEnvironments_.push_back(environment);
}

std::string StoreStandIn::MakeReceipt(const std::string& productId, const std::string& orderId,
                                      const std::string& transactionId) const {
    nlohmann::ordered_json data = {{"orderId", orderId},
                                   {"packageName", Configuration.PackageName},
                                   {"productId", productId},
                                   {"purchaseTime", 1767225600000 + purchases_},
                                   {"purchaseState", 0},
                                   {"purchaseToken", transactionId}};
    const std::string json = data.dump();
    nlohmann::ordered_json payload = {{"json", json}, {"signature", SignReceiptData(Configuration.SigningKey, json)}};
    nlohmann::ordered_json receipt = {
        {"Store", "GooglePlay"}, {"TransactionID", transactionId}, {"Payload", payload.dump()}};
    return receipt.dump();
}

ProductPtr StoreStandIn::MakeProduct(const ProductDefinition& definition, std::string transactionId,
                                     std::string receipt) const {
    auto product = std::make_shared<Product>();
    product->definition = definition;
    for (const auto& listing : Configuration.Listings) {
        if (listing.ProductId == definition.storeSpecificId) {
            product->metadata.localizedPrice = Decimal::Parse(listing.Price).value_or(Decimal{});
            product->metadata.localizedPriceString = listing.Price + " " + listing.IsoCurrencyCode;
            product->metadata.localizedTitle = listing.Title;
            product->metadata.isoCurrencyCode = listing.IsoCurrencyCode;
            product->availableToPurchase = true;
        }
    }
    product->transactionID = std::move(transactionId);
    product->receipt = std::move(receipt);
    return product;
}

void StoreStandIn::Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) {
    calls_.push_back("Initialize");
    listener_ = std::move(listener);
    catalogue_ = builder.Products();
    const InitializationOutcome outcome = NextInitialization;
    if (outcome.Outcome == InitializationOutcome::Kind::Never) {
        return;
    }
    (void)RunLater(weak_from_this(), TimeSpan(), [outcome](StoreStandIn& store) {
        auto listener = store.listener_.lock();
        if (!listener) {
            return;
        }
        switch (outcome.Outcome) {
            case InitializationOutcome::Kind::Fail:
                listener->OnInitializeFailed(outcome.Reason);
                return;
            case InitializationOutcome::Kind::FailWithMessage:
                listener->OnInitializeFailed(outcome.Reason, outcome.Message);
                return;
            default:
                break;
        }
        listener->OnInitialized(std::make_shared<Controller>(store.weak_from_this()),
                                std::make_shared<IExtensionProvider>());
        // Purchases left unconfirmed are handed over again once the package is up.
        const std::vector<ProductPtr> pending = std::exchange(store.pending_, {});
        for (const auto& product : pending) {
            store.Deliver(product);
        }
    });
}

void StoreStandIn::Purchase(const std::string& productId) {
    calls_.push_back("InitiatePurchase(" + productId + ")");
    PurchaseOutcome outcome;
    if (!purchaseScript_.empty()) {
        outcome = purchaseScript_.front();
        purchaseScript_.pop_front();
    }
    if (outcome.Outcome == PurchaseOutcome::Kind::Never) {
        return;
    }
    (void)RunLater(weak_from_this(), Configuration.PurchaseDelay, [productId, outcome](StoreStandIn& store) {
        auto listener = store.listener_.lock();
        if (!listener) {
            return;
        }
        ProductDefinition definition{productId, productId, ProductType::Consumable};
        bool known = false;
        for (const auto& entry : store.catalogue_) {
            if (entry.id == productId) {
                definition = entry;
                known = true;
            }
        }
        if (outcome.Outcome == PurchaseOutcome::Kind::Failed || !known) {
            listener->OnPurchaseFailed(store.MakeProduct(definition),
                                       known ? outcome.Reason : PurchaseFailureReason::ProductUnavailable);
            return;
        }
        const int number = ++store.purchases_;
        const std::string transaction = "korvel-store-token-" + std::to_string(number);
        const std::string order = "GPA.3300-0000-0000-" + std::to_string(10000 + number);
        if (outcome.Outcome == PurchaseOutcome::Kind::BoughtUnknownProduct) {
            store.Deliver(nullptr);
            return;
        }
        const std::string receipt = outcome.Outcome == PurchaseOutcome::Kind::BoughtWithoutReceipt
                                        ? std::string()
                                        : store.MakeReceipt(definition.storeSpecificId, order, transaction);
        store.Deliver(store.MakeProduct(definition, transaction, receipt));
    });
}

void StoreStandIn::Deliver(ProductPtr product) {
    auto listener = listener_.lock();
    if (!listener) {
        return;
    }
    // Kept before the listener hears of it: a confirmation may come within ProcessPurchase.
    if (product) {
        pending_.push_back(product);
    }
    const PurchaseProcessingResult answer = listener->ProcessPurchase(PurchaseEventArgs{product});
    if (!product || answer == PurchaseProcessingResult::Pending) {
        return;
    }
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if ((*it)->transactionID == product->transactionID) {
            pending_.erase(it);
            finished_.push_back(product->transactionID);
            return;
        }
    }
}

void StoreStandIn::Confirm(const Product& product) {
    calls_.push_back("ConfirmPendingPurchase(" + product.definition.id + ")");
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if ((*it)->transactionID == product.transactionID) {
            finished_.push_back(product.transactionID);
            pending_.erase(it);
            return;
        }
    }
}

}  // namespace Platform::Sdk::Purchasing
