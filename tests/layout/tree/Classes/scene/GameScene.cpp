#include "scene/GameScene.h"

#include "Extensions/ExMenu.h"
#include "Lib/common/UtilFunc.h"
#include "widgets/UI_Label.h"

#include "engine/Node.h"

#include "GameScene.h"
#include "UtilFunc.h"
#include "rovix/server/Server.h"
