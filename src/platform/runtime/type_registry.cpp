/*
 * Keeps the process-wide table of type descriptions and finds them by their stored .NET-style
 * names. Add takes ownership of a description and indexes it; Find tries the text as given, then
 * the spelling that CanonicalTypeName produces through TypeNameParser. GenericTypeName writes that
 * same spelling from type arguments, so names built here and names read from text can meet.
 * TypeInfo's own methods walk the graph of type references for assignability, and to bring
 * referenced types into being before they are looked up by name.
 */
#include "platform/runtime/type_registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_set>

namespace Platform {

namespace {

// The size test must come first, because std::equal reads as many characters from b as a has. The
// casts matter because std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void Resolve(const TypeInfo& type, std::unordered_set<const TypeInfo*>& seen) {
    // Marking the type before following its references ends the recursion on cycles: a record
    // holding a list of itself leads back here and returns at once.
    if (!seen.insert(&type).second) {
        return;
    }
    auto visit = [&seen](TypeRef ref) {
        if (ref != nullptr) {
            // Calling the reference is the point of the walk, since that call is what yields the
            // description. References that do not apply to a kind, such as Element for a record,
            // are null and skipped.
            Resolve(ref(), seen);
        }
    };
    for (TypeRef ref : type.Implements()) {
        visit(ref);
    }
    for (const auto& member : type.Members()) {
        visit(member.Type);
    }
    for (const auto& constant : type.Constants()) {
        visit(constant.Type);
    }
    visit(type.List().Element);
    visit(type.Dictionary().Key);
    visit(type.Dictionary().Value);
    visit(type.Nullable().Inner);
    visit(type.Object().Expected);
}

// Reads type names as .NET writes them: "Name`N[[Arg, Lib, Version=...],[...]][], Lib, Version=...".
class TypeNameParser {
public:
    explicit TypeNameParser(std::string_view text) : text_(text) {}

    // The whole text has to be used up; anything left after the name and trailing spaces makes it
    // invalid.
    std::optional<std::string> Parse() {
        auto result = ParseQualified(0, false);
        SkipSpaces();
        if (!result || pos_ != text_.size()) {
            return std::nullopt;
        }
        return result;
    }

private:
    static constexpr int MaxDepth = 16;

    // Reads one "Name, Library" and returns it in canonical spelling, or nothing if malformed. A
    // nested call stops in front of the closing bracket and leaves it for the caller to consume.
    // The depth limit bounds the recursion on deeply nested input.
    std::optional<std::string> ParseQualified(int depth, bool nested) {
        if (depth > MaxDepth) {
            return std::nullopt;
        }
        SkipSpaces();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '[' && text_[pos_] != ',' && text_[pos_] != ']') {
            ++pos_;
        }
        std::string name(Trim(text_.substr(start, pos_ - start)));
        if (name.empty()) {
            return std::nullopt;
        }
        // A bracket opens type arguments unless a closing one follows directly, which marks an
        // array. So "A`1[[B, L]][], M" takes this branch once and then the array loop, while
        // "A[,], M" enters here and fails for want of an inner bracket.
        if (Peek() == '[' && pos_ + 1 < text_.size() && text_[pos_ + 1] != ']') {
            ++pos_;
            name += '[';
            for (bool first = true;; first = false) {
                SkipSpaces();
                if (Peek() != '[') {
                    return std::nullopt;
                }
                ++pos_;
                auto argument = ParseQualified(depth + 1, true);
                if (!argument || Peek() != ']') {
                    return std::nullopt;
                }
                ++pos_;
                // Spaces and version parts are already gone from the argument, so "A`1[[ B , L,
                // Version=1 ], [C, L]]" is rebuilt as "A`1[[B, L],[C, L]]".
                name += (first ? "[" : ",[") + *argument + "]";
                SkipSpaces();
                if (Peek() == ',') {
                    ++pos_;
                    continue;
                }
                if (Peek() != ']') {
                    return std::nullopt;
                }
                ++pos_;
                name += ']';
                break;
            }
        }
        while (Peek() == '[' && pos_ + 1 < text_.size() && text_[pos_ + 1] == ']') {
            pos_ += 2;
            name += "[]";
        }
        SkipSpaces();
        // The library is mandatory at every level; a bare type name is rejected.
        if (Peek() != ',') {
            return std::nullopt;
        }
        ++pos_;
        // The library, then any ", Version=..., Culture=..., PublicKeyToken=..." which are dropped.
        const std::size_t libraryStart = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']') {
            ++pos_;
        }
        std::string_view library = Trim(text_.substr(libraryStart, pos_ - libraryStart));
        while (Peek() == ',') {
            const std::size_t partStart = ++pos_;
            while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']') {
                ++pos_;
            }
            // Extra parts must look like key=value, so "A, L, Version=1" shortens to "A, L" but
            // "A, L, M" is refused.
            if (text_.substr(partStart, pos_ - partStart).find('=') == std::string_view::npos) {
                return std::nullopt;
            }
        }
        if (library.empty() || (!nested && Peek() == ']')) {
            return std::nullopt;
        }
        // Modern .NET's core library name is mapped to the one that core types are registered
        // under, in nested arguments as well.
        if (library.starts_with("System.Private.CoreLib")) {
            library = "mscorlib";
        }
        return name + ", " + std::string(library);
    }

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void SkipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
        }
    }
    static std::string_view Trim(std::string_view text) {
        while (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        }
        while (!text.empty() && text.back() == ' ') {
            text.remove_suffix(1);
        }
        return text;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// Climbs the declared interfaces and bases recursively without remembering visited types, so
// registrations must not form a cycle. An Object type with no Expected accepts everything; one
// with an Expected type gets no such shortcut.
bool TypeInfo::IsAssignableTo(const TypeInfo& other) const {
    if (this == &other || (other.kind_ == TypeKind::Object && other.object_.Expected == nullptr)) {
        return true;
    }
    return std::any_of(implements_.begin(), implements_.end(),
                       [&other](TypeRef ref) { return ref().IsAssignableTo(other); });
}

const MemberInfo* TypeInfo::FindMember(std::string_view name) const {
    // Exact names are tried over all members first, so two members differing only in case can both
    // be reached. In the fallback the earlier declaration wins.
    for (const auto& member : members_) {
        if (member.Name == name) {
            return &member;
        }
    }
    // The JSON reader's fallback: a member name differing only in case still matches.
    for (const auto& member : members_) {
        if (EqualsIgnoringCase(member.Name, name)) {
            return &member;
        }
    }
    return nullptr;
}

void* TypeInfo::Create() const {
    if (create_ == nullptr) {
        throw InvalidOperationException(
            "Could not create an instance of type " + fullName_ +
            ". Type is an interface or abstract class and cannot be instantiated.");
    }
    return create_();
}

void TypeInfo::ResolveReferences() const {
    std::unordered_set<const TypeInfo*> seen;
    Resolve(*this, seen);
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view typeName) const {
    if (auto found = byName_.find(std::string(typeName)); found != byName_.end()) {
        return found->second;
    }
    // Only text that misses the index pays for parsing. A null result can mean malformed text or a
    // type that has not been added yet.
    const auto canonical = CanonicalTypeName(typeName);
    if (!canonical) {
        return nullptr;
    }
    const auto found = byName_.find(*canonical);
    return found == byName_.end() ? nullptr : found->second;
}

// Searches every added type, including those left out of the name index, and returns them in order
// of registration. The base itself is among them if it was added.
std::vector<const TypeInfo*> TypeRegistry::TypesAssignableTo(const TypeInfo& base) const {
    std::vector<const TypeInfo*> result;
    std::copy_if(types_.begin(), types_.end(), std::back_inserter(result),
                 [&base](const TypeInfo* type) { return type->IsAssignableTo(base); });
    return result;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    // The reference is to the object behind the owning pointer, so it stays valid when the
    // container grows. info must not be null.
    const TypeInfo& added = *owned_.emplace_back(std::move(info));
    types_.push_back(&added);
    // emplace leaves an existing entry alone, which is why the first registration wins. The key
    // has to match the canonical spelling exactly, or the second lookup in Find will miss it.
    if (added.IsIndexed() && !byName_.emplace(added.TypeName(), &added).second) {
        // Two C++ types under one stored name: text naming it builds the first one.
        std::fprintf(stderr, "Type registry: %s is registered twice; the first registration is used.\n",
                     added.TypeName().c_str());
    }
    return added;
}

// Works on spelling alone and does not check that the type exists. Text over 4096 characters is
// refused before parsing.
std::optional<std::string> CanonicalTypeName(std::string_view typeName) {
    constexpr std::size_t MaxLength = 4096;
    if (typeName.size() > MaxLength) {
        return std::nullopt;
    }
    return TypeNameParser(typeName).Parse();
}

// Gives the full name without the library: "N.Map" with two arguments becomes "N.Map`2[[K, L],[V,
// L]]". Each argument is resolved on the spot, so its TypeName must already be set when this runs.
std::string GenericTypeName(std::string_view definition, std::initializer_list<TypeRef> arguments) {
    // The arity mark is added here; a definition that already carries the right one keeps it once.
    const std::string arity = '`' + std::to_string(arguments.size());
    if (definition.size() > arity.size() && definition.ends_with(arity)) {
        definition.remove_suffix(arity.size());
    }
    std::string name(definition);
    name += arity + '[';
    bool first = true;
    for (TypeRef argument : arguments) {
        name += first ? "[" : ",[";
        name += argument().TypeName();
        name += ']';
        first = false;
    }
    name += ']';
    return name;
}

}  // namespace Platform
