// test_contact for the programs that choose their contact rule
// (fgtest::contact_rule), linked in place of the product's: its
// definition here keeps sim/contact.cpp out of the link.
#include "tests/contact_oracle.h"

namespace fgtest {
ContactRule contact_rule = ContactRule::Index;
}

int16_t test_contact(int16_t i) {
    return fgtest::contact_rule == fgtest::ContactRule::AllPairs ? test_contact_all_pairs(i)
                                                                 : contact_through_index(i);
}
