#pragma once
// The declaration of one setting and the scopes its section can be stored under.
#include <QString>
#include <QtGlobal>
#include <initializer_list>

namespace Ostwerk {

enum class TSectionType : quint8 { idMachine, idUser, idGeneral };

// A set of TSectionType in one byte (bit values 1, 2, 4).
class TSectionTypes {
public:
    constexpr TSectionTypes() = default;
    constexpr explicit TSectionTypes(quint8 bits) : FBits(bits & 0x07) {}
    constexpr TSectionTypes(std::initializer_list<TSectionType> list) {
        for (TSectionType t : list)
            Include(t);
    }
    constexpr quint8 Bits() const { return FBits; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool Contains(TSectionType t) const { return FBits & Bit(t); }
    constexpr void Include(TSectionType t) { FBits |= Bit(t); }
    constexpr void Exclude(TSectionType t) { FBits &= quint8(~Bit(t)); }
    constexpr bool operator==(const TSectionTypes&) const = default;

private:
    static constexpr quint8 Bit(TSectionType t) { return quint8(1u << int(t)); }
    quint8 FBits = 0;
};

struct RIniDef {
    TSectionTypes SectionTypes;
    QString Section;
    QString Key;
    QString Default;
    bool Encrypted = false;
    bool WriteAny = false;
    QString Description; // kept with the definition, never stored
    quint8 ProviderId = 0;

    static RIniDef Create(TSectionTypes aSectionTypes, const QString& aSection, const QString& aKey,
                          const QString& aDefault, bool aEncrypted, bool aWriteAny,
                          const QString& aDescription, quint8 aProviderId) {
        return {aSectionTypes, aSection, aKey, aDefault, aEncrypted, aWriteAny, aDescription, aProviderId};
    }
};

} // namespace Ostwerk
