#pragma once

#include "dsp/LanePack.h"

#include <cstddef>
#include <tuple>
#include <utility>

/** Field lists: a state struct that the lanes copy field by field names its fields once, in a
    member fields() that ties them in declaration order, and forEachField visits two such
    structs of any number types through their lists. The list is checked against the struct
    itself: memberCount counts the members that aggregate initialisation takes, whatever the
    padding, so a static_assert after each struct makes a member left out of its list (or
    listed in neither fields() nor fieldsLeftOut()) fail the build. */
namespace jq04
{

namespace field_list_detail
{
    // Initialises any member: named only inside unevaluated braces.
    struct AnyMember
    {
        template <typename T>
        operator T() const;
    };

    template <typename Struct, typename... Initialisers>
    constexpr size_t memberCount()
    {
        if constexpr (requires { Struct { Initialisers {}..., AnyMember {} }; })
            return memberCount<Struct, Initialisers..., AnyMember>();
        else
            return sizeof...(Initialisers);
    }

    template <typename List>
    inline constexpr size_t countOf = std::tuple_size_v<List>;
} // namespace field_list_detail

/** The number of members of an aggregate (an array member counts as its elements). */
template <typename Struct>
inline constexpr size_t memberCount = field_list_detail::memberCount<Struct>();

/** The number of fields of a list of tied fields. */
template <typename List>
inline constexpr size_t fieldCount = field_list_detail::countOf<List>;

/** The number of members a struct's lists name: its fields(), and the fieldsLeftOut() that
    it names as none of the lanes' business, if it has any. */
template <typename Struct>
inline constexpr size_t listedMemberCount = [] {
    size_t count = fieldCount<decltype (std::declval<Struct&>().fields())>;
    if constexpr (requires (Struct& s) { s.fieldsLeftOut(); })
        count += fieldCount<decltype (std::declval<Struct&>().fieldsLeftOut())>;
    return count;
}();

template <typename Struct>
concept HasFieldList = requires (Struct& s) { s.fields(); };

template <typename A, typename B, typename Visit>
JQ04_LANES_INLINE void visitField (A& a, B& b, Visit& visit);

/** visit (a's field, b's field) for the fields of two lists in turn; a field with a list of
    its own is visited field by field. */
template <typename... A, typename... B, typename Visit>
JQ04_LANES_INLINE void forEachPair (const std::tuple<A&...>& a, const std::tuple<B&...>& b, Visit&& visit)
{
    static_assert (sizeof...(A) == sizeof...(B), "both lists name the same fields");
    [&]<size_t... I> (std::index_sequence<I...>) JQ04_ALWAYS_INLINE
    {
        (visitField (std::get<I> (a), std::get<I> (b), visit), ...);
    } (std::index_sequence_for<A...>());
}

template <typename A, typename B, typename Visit>
JQ04_LANES_INLINE void visitField (A& a, B& b, Visit& visit)
{
    if constexpr (HasFieldList<A>)
        forEachPair (a.fields(), b.fields(), visit);
    else
        visit (a, b);
}

/** Calls visit (a's field, b's field) for every field of two structs of one kind over any
    number types. */
template <HasFieldList A, HasFieldList B, typename Visit>
JQ04_LANES_INLINE void forEachField (A& a, B& b, Visit&& visit)
{
    forEachPair (a.fields(), b.fields(), visit);
}

} // namespace jq04
