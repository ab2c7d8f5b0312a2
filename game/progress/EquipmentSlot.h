/*
 * Gives each addressable field of a character a fixed number. The values 10 to 12 and 20 have no
 * name, so a loop over the range or a cast from an integer can yield a slot that matches no
 * enumerator.
 */
#pragma once
// How armory, customizer and generator address the fields of a saved character.
#include <cstdint>

namespace VDR {

enum class EquipmentSlot : std::int32_t {
    None = 0,
    Body = 1,
    Boots = 2,
    Cape = 3,
    Gloves = 4,
    HeadCovering = 5,
    Legs = 6,
    FacialHair = 7,
    Hair = 8,
    Head = 9,
    PrimaryWeapon0 = 13,
    SecondaryWeapon0 = 14,
    PrimaryWeapon1 = 15,
    SecondaryWeapon1 = 16,
    Skill0 = 17,
    Skill1 = 18,
    Skill2 = 19,
    SkinColour = 21,
    EyesColour = 22,
    HairColour = 23,
    ScleraColour = 24,
    LipsColour = 25,
    ScarsColour = 26,
    Metal1Colour = 27,
    Metal2Colour = 28,
    Metal3Colour = 29,
    Leather1Colour = 30,
    Leather2Colour = 31,
    Leather3Colour = 32,
    Cloth1Colour = 33,
    Cloth2Colour = 34,
    Cloth3Colour = 35,
};

}  // namespace VDR
