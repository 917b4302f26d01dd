// The class object of the store's application class, handed out by CoGetClassObject.
#pragma once

#include "ce/com.h"

namespace ce::pim {

IClassFactory* pimApplicationFactory();

}  // namespace ce::pim
