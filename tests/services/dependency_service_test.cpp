/*
 * Runs the dependency container against small sample services and checks what it builds, in which
 * order and how often. Registrations go into a list, the container is built from that list, and
 * Resolve then hands out the instances. The samples A and B push their names into one shared
 * vector, and the fixture counts calls of A's factory, so a test can tell a shared instance from a
 * second one. Later tests cover classes nobody registered, which are built through their declared
 * constructors, and the exceptions with their exact messages. The last two use registration
 * records directly, without a fixture.
 */
#include "services/dependency_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvel::Services::ContainerTesting {

// Creation order, shared by the sample services of this file.
std::vector<std::string>& Created() {
    // Lives as long as the process, so names pile up across tests until the fixture clears them.
    static std::vector<std::string> created;
    return created;
}

struct A {
    A() { Created().push_back("A"); }
};
struct B {
    // The declaration names the service type A, while the constructor takes a shared_ptr to it.
    // The two must be kept in step by hand when a parameter changes.
    KORVEL_CONSTRUCTORS(B, Ctor<A>);
    // The name is pushed in the body, after the A argument already exists. An A made for this B
    // therefore stands before it in the list.
    explicit B(std::shared_ptr<A> a) : a(std::move(a)) { Created().push_back("B"); }
    std::shared_ptr<A> a;
};

class IReader {
public:
    virtual ~IReader() = default;
    virtual int Read() const = 0;
};
class IWriter {
public:
    virtual ~IWriter() = default;
    virtual void Write(int value) = 0;
};
// One object behind two interfaces: a value written through IWriter can be read through IReader
// only if both lead to the same Store.
class Store : public IReader, public IWriter {
public:
    int Read() const override { return value; }
    void Write(int v) override { value = v; }
    int value = 0;
};

struct Cycle1 {};
struct Cycle2 {};

// Constructors with 0, 2 and 2 parameters: the later two-parameter one must be chosen.
struct AutoBuilt {
    KORVEL_CONSTRUCTORS(AutoBuilt, Ctor<>, Ctor<A, IReader>, Ctor<IReader, A>);
    AutoBuilt() : chosen("none") {}
    AutoBuilt(std::shared_ptr<A> a, std::shared_ptr<IReader> r) : chosen("first"), a(a), reader(r) {}
    AutoBuilt(std::shared_ptr<IReader> r, std::shared_ptr<A> a) : chosen("second"), a(a), reader(r) {}
    std::string chosen;
    std::shared_ptr<A> a;
    std::shared_ptr<IReader> reader;
};

struct NeedsMissing {
    // IWriter is abstract and left unregistered in the test that uses this class, so building it
    // fails at the parameter, not at the class itself.
    KORVEL_CONSTRUCTORS(NeedsMissing, Ctor<IWriter>);
    explicit NeedsMissing(std::shared_ptr<IWriter> writer) : writer(std::move(writer)) {}
    std::shared_ptr<IWriter> writer;
};

// Declared privately: the container still reads it.
class PrivatelyDeclared {
    KORVEL_CONSTRUCTORS(PrivatelyDeclared, Ctor<A>);

public:
    explicit PrivatelyDeclared(std::shared_ptr<A> a) : a(std::move(a)) {}
    std::shared_ptr<A> a;
};

// Inherits B's declaration, which describes B: it is built by its own default constructor.
struct DerivedFromDeclared : B {
    DerivedFromDeclared() : B(std::make_shared<A>()) {}
};

}  // namespace Korvel::Services::ContainerTesting

namespace Korvel::Services {
namespace {

using namespace ContainerTesting;
using DependencyExtensions::Register;

class DependencyServiceTest : public ::testing::Test {
protected:
    // Without this, the comparisons of creation order would also see names left by earlier tests.
    void SetUp() override { Created().clear(); }
    DependencyList list;
    int aFactoryCalls = 0;

    // The final false makes the registration eager, so the factory runs while the container is
    // being constructed. The lambda captures the fixture, which outlives the container local to
    // each test.
    void RegisterA() {
        Register<A>(
            list,
            [this](IDependencyService&) {
                ++aFactoryCalls;
                return std::make_shared<A>();
            },
            false);
    }
    // The factory asks the container for A while B is still being made, which is what exercises
    // nested resolving.
    void RegisterB() {
        Register<B>(
            list, [](IDependencyService& c) { return std::make_shared<B>(c.Resolve<A>()); }, false);
    }
};

TEST_F(DependencyServiceTest, CreatesNonLazyInstancesInListOrderAndSharesThem) {
    RegisterA();
    RegisterB();
    DependencyService container(list);
    EXPECT_EQ(Created(), (std::vector<std::string>{"A", "B"}));
    // Compares pointers: B must hold the very A that the container hands out, not an equal one.
    EXPECT_EQ(container.Resolve<B>()->a, container.Resolve<A>());
    EXPECT_EQ(aFactoryCalls, 1);
}

TEST_F(DependencyServiceTest, CreatesDependenciesDepthFirst) {
    // B comes first in the list, yet A is created first: B's factory resolves A in the middle of
    // its own run. When the container then reaches A's own entry the instance is already there, so
    // the count stays at 1.
    RegisterB();
    RegisterA();
    DependencyService container(list);
    EXPECT_EQ(Created(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(aFactoryCalls, 1);
}

TEST_F(DependencyServiceTest, LazyRegistrationIsMadeOnFirstResolve) {
    // The final true marks the registration lazy, so constructing the container leaves the
    // creation list empty.
    Register<A>(
        list, [](IDependencyService&) { return std::make_shared<A>(); }, true);
    DependencyService container(list);
    EXPECT_TRUE(Created().empty());
    auto first = container.Resolve<A>();
    EXPECT_EQ(first, container.Resolve<A>());
    EXPECT_EQ(Created().size(), 1u);
}

TEST_F(DependencyServiceTest, AliasesShareOneSingleton) {
    int calls = 0;
    // The last type is the class the factory makes, and the types before it are aliases. One call
    // adds three entries to the list.
    Register<IWriter, IReader, Store>(
        list,
        [&calls](IDependencyService&) {
            ++calls;
            return std::make_shared<Store>();
        },
        false);
    ASSERT_EQ(list.size(), 3u);
    // Entries run from the last type argument to the first, so the concrete Store comes before its
    // aliases.
    EXPECT_EQ(list[0]->Type(), ServiceTypeOf<Store>());
    EXPECT_EQ(list[1]->Type(), ServiceTypeOf<IReader>());
    EXPECT_EQ(list[2]->Type(), ServiceTypeOf<IWriter>());

    DependencyService container(list);
    // The 7 goes in through one alias and comes out through the other and through Store itself,
    // which works only with a single shared object.
    container.Resolve<IWriter>()->Write(7);
    EXPECT_EQ(container.Resolve<IReader>()->Read(), 7);
    EXPECT_EQ(container.Resolve<Store>()->value, 7);
    EXPECT_EQ(calls, 1);
}

TEST_F(DependencyServiceTest, DuplicateRegistrationThrowsBeforeAnyInstanceIsMade) {
    RegisterA();
    RegisterA();
    try {
        DependencyService container(list);
        // FAIL returns from the test, so it is reached only when the constructor did not throw.
        // The try block is there because the message is compared too.
        FAIL() << "expected a duplicate error";
    } catch (const Platform::DuplicateNameException& e) {
        EXPECT_EQ(e.Message(), "A already exists as a registered dependency");
    }
    // Both entries are eager, so a count of 0 shows that duplicates are found before the first
    // factory runs.
    EXPECT_EQ(aFactoryCalls, 0);
}

TEST_F(DependencyServiceTest, CircularDependencyNamesTheTypeNeededAgain) {
    // Making Cycle1 resolves Cycle2, which resolves Cycle1 while that is still in progress. The
    // nested call throws, so neither return statement is reached, and the message names Cycle1,
    // the type asked for a second time.
    Register<Cycle1>(
        list,
        [](IDependencyService& c) {
            c.Resolve<Cycle2>();
            return std::shared_ptr<Cycle1>();
        },
        false);
    Register<Cycle2>(
        list,
        [](IDependencyService& c) {
            c.Resolve<Cycle1>();
            return std::shared_ptr<Cycle2>();
        },
        false);
    try {
        DependencyService container(list);
        FAIL() << "expected a cycle error";
    } catch (const Platform::StackOverflowException& e) {
        EXPECT_EQ(
            e.Message(),
            "Detected circular dependency with type Korvel.Services.ContainerTesting.Cycle1 calling the same "
            "Resolve method");
    }
}

TEST_F(DependencyServiceTest, FactoryThatThrowsLeavesNoFalseCycle) {
    // Captured by reference, so the same registration fails on the first resolve and succeeds on
    // the second.
    bool fail = true;
    Register<A>(
        list,
        [&fail](IDependencyService&) {
            if (fail) {
                throw Platform::InvalidOperationException("not yet");
            }
            return std::make_shared<A>();
        },
        true);
    // The registration is lazy, otherwise the exception would already leave this constructor.
    DependencyService container(list);
    EXPECT_THROW(container.Resolve<A>(), Platform::InvalidOperationException);
    fail = false;
    // If the failed attempt still counted as in progress, this call would be reported as a
    // circular dependency.
    EXPECT_NE(container.Resolve<A>(), nullptr);
}

TEST_F(DependencyServiceTest, FactoryAnsweringNullThrowsNamingTheType) {
    Register<A>(
        list, [](IDependencyService&) { return std::shared_ptr<A>(); }, false);
    try {
        DependencyService container(list);
        FAIL();
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_EQ(e.Message(), "Created Korvel.Services.ContainerTesting.A instance was null");
    }
}

TEST_F(DependencyServiceTest, UnregisteredClassIsBuiltThroughItsLargestLaterConstructorOnce) {
    RegisterA();
    // Registered under both the interface and the class, so the IReader parameter of AutoBuilt can
    // be filled.
    Register<IReader, Store>(
        list, [](IDependencyService&) { return std::make_shared<Store>(); }, false);
    DependencyService container(list);
    auto built = container.Resolve<AutoBuilt>();
    // Of the parameter counts 0, 2 and 2 the largest is 2, and the tie goes to the constructor
    // declared last, which sets "second".
    EXPECT_EQ(built->chosen, "second");
    EXPECT_EQ(built->a, container.Resolve<A>());
    EXPECT_EQ(built->reader, container.Resolve<IReader>());
    // An instance built without a registration is kept and shared like a registered one.
    EXPECT_EQ(container.Resolve<AutoBuilt>(), built);
}

// The declarations live in the class bodies, so every translation unit sees the same lists.
static_assert(ConstructorsAccess::Declares<ContainerTesting::AutoBuilt>());
// The class inherits B's declaration as a member, so the check has to tell an inherited
// declaration from its own.
static_assert(!ConstructorsAccess::Declares<ContainerTesting::DerivedFromDeclared>());
static_assert(!ConstructorsAccess::Declares<ContainerTesting::A>());

TEST_F(DependencyServiceTest, DeclaredConstructorsBelongToTheirOwnClassOnly) {
    RegisterA();
    DependencyService container(list);
    EXPECT_EQ(container.Resolve<ContainerTesting::PrivatelyDeclared>()->a, container.Resolve<A>());
    // One constructor without parameters is expected. Had B's inherited list been used, the single
    // entry would have the parameter A.
    EXPECT_EQ(ServiceTypeOf<ContainerTesting::DerivedFromDeclared>().Constructors.size(), 1u);
    EXPECT_TRUE(ServiceTypeOf<ContainerTesting::DerivedFromDeclared>().Constructors[0].Parameters.empty());
    EXPECT_NE(container.Resolve<ContainerTesting::DerivedFromDeclared>(), nullptr);
    EXPECT_EQ(ServiceTypeOf<ContainerTesting::AutoBuilt>().Constructors.size(), 3u);
}

TEST_F(DependencyServiceTest, UnregisteredInterfaceAndFailedAutoResolveThrowWithTypeNames) {
    DependencyService container(list);
    try {
        container.Resolve<IWriter>();
        FAIL();
    } catch (const Platform::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "Failed to resolve type IWriter");
    }
    try {
        // NeedsMissing has a declared constructor, so the container tries it and fails on IWriter.
        // The outer message names the class being built and the inner one the parameter that could
        // not be resolved.
        container.Resolve<NeedsMissing>();
        FAIL();
    } catch (const Platform::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "Failed to auto-resolve NeedsMissing");
        // Stops the test here when there is no inner exception, because the next line dereferences
        // it.
        ASSERT_NE(e.InnerException(), nullptr);
        EXPECT_EQ(e.InnerException()->Message(), "Failed to resolve type IWriter");
    }
}

TEST_F(DependencyServiceTest, AbsentListThrowsArgumentNull) {
    // A null list is rejected, whereas an empty one is accepted, as the previous tests with no
    // registrations show.
    EXPECT_THROW(DependencyService(nullptr), Platform::ArgumentNullException);
}

TEST_F(DependencyServiceTest, AutomaticResolverAnswersBeforeConstructors) {
    AutomaticResolver resolver = [](IDependencyService&,
                                    const ServiceType& type) -> std::shared_ptr<const IDependencyInfo> {
        if (type == ServiceTypeOf<IReader>()) {
            return std::make_shared<DependencyInfo<IReader>>(
                [](IDependencyService&) { return std::make_shared<Store>(); }, true);
        }
        // Null means the resolver does not know the type. The container then carries on as usual,
        // so the unregistered IWriter still ends in an exception below.
        return nullptr;
    };
    DependencyService container(list, {resolver});
    auto reader = container.Resolve<IReader>();
    EXPECT_EQ(reader, container.Resolve<IReader>());
    EXPECT_THROW(container.Resolve<IWriter>(), Platform::ArgumentException);
}

TEST_F(DependencyServiceTest, RegisterDependencyReplacesRegistrationButKeepsMadeInstance) {
    RegisterA();
    DependencyService container(list);
    auto before = container.Resolve<A>();
    container.RegisterDependency(
        std::make_shared<DependencyInfo<A>>([](IDependencyService&) { return std::make_shared<A>(); }));
    // A's instance was made with the container, so the new factory does not change what Resolve
    // returns.
    EXPECT_EQ(container.Resolve<A>(), before);
}

TEST(DependencyInfo, TypedRecordIsEagerByDefaultAndCallsItsFactoryEachTime) {
    int calls = 0;
    DependencyInfo<IReader> info([&calls](IDependencyService&) {
        ++calls;
        return std::make_shared<Store>();
    });
    EXPECT_FALSE(info.IsLazy());
    EXPECT_EQ(info.Type(), ServiceTypeOf<IReader>());
    DependencyService container(DependencyList{});
    // The record keeps no instance: two calls give two runs. Sharing is the work of the container,
    // which is passed here only as the factory's argument.
    info.Factory()(container);
    info.Factory()(container);
    EXPECT_EQ(calls, 2);
}

TEST(DependencyInfo, MissingFactoryFailsOnlyWhenCalled) {
    // A null factory is accepted by the constructor, and the exception comes when the factory is
    // called.
    DependencyInfo<A> info(nullptr, false);
    DependencyService container(DependencyList{});
    EXPECT_THROW(info.Factory()(container), Platform::NullReferenceException);
    // With a null first argument the untyped record throws during construction, even though its
    // factory is present.
    EXPECT_THROW(DependencyInfo<>(
                     nullptr, [](IDependencyService&) { return std::shared_ptr<void>(); }, false),
                 Platform::NullReferenceException);
}

}  // namespace
}  // namespace Korvel::Services
