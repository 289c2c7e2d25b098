#include "AddinFixture.h"
