#include "viewer/ArrowOwner.h"

IMPLEMENT_STANDARD_RTTIEXT(ArrowOwner, SelectMgr_EntityOwner)

ArrowOwner::~ArrowOwner() = default;
