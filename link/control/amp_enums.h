#pragma once
// The enumerations of the link control's type library, in the library's
// order, as item lists: ITEMS(X) calls X(name, value) for each member. One
// list gives both the type information (amp_typelib.h) and, for the
// enumerations that only type drive-command arguments, the C++ enumeration
// below. RET_CODE, CHANNEL, KEY_CODE, COMMUNICATION_MODE and COMMAND_TYPE are
// the link engine's own (link/frame/link_types.h); the control checks at
// compile time that these lists agree with them. COMMAND_CODE, OPERATOR_CODE
// and DATA_EXP, with their lists, are the frames' (link/frame/command_codes.h).

#include <cstdint>

#include "link/frame/command_codes.h"

// clang-format off
#define TEV_AMP_ITEMS_RET_CODE(X) \
  X(RET_OK, 0) X(RET_NG, -1) X(RET_COMMAND_ERR, -2) X(RET_PARAM_ERR, -3) X(RET_TIMEOUT, -4) \
  X(RET_OPEN_ERR, -5) X(RET_SEND_ERROR, -6) X(RET_DA_ERROR, -7) X(RET_CHECKSUM_ERROR, -8) \
  X(RET_ACK_TIMEOUT, -9) X(RET_SEQ_ERROR, -10) X(RET_RANGE_ERROR, -11)
#define TEV_AMP_ITEMS_CHANNEL(X) \
  X(SINGLE_CH, 0) X(MULTI_START, 1) X(MULTI_CH0, 1) X(MULTI_CH1, 2) X(MULTI_CH2, 3) X(MULTI_CH3, 4) \
  X(MULTI_CH4, 5) X(MULTI_CH5, 6) X(MULTI_CH6, 7) X(MULTI_CH7, 8) X(MULTI_CH8, 9) X(MULTI_CH9, 10) \
  X(MULTI_END, 10) X(CH_NONE, 0) X(CH_ALL, 14) X(CH_ERR, 255)
#define TEV_AMP_ITEMS_KEY_CODE(X) \
  X(KEY0, 0) X(KEY1, 1) X(KEY2, 2) X(KEY3, 3) X(KEY_NONE, 0) X(KEY_ERR, -1)
#define TEV_AMP_ITEMS_PORT(X) \
  X(PORT1, 1) X(PORT2, 2) X(PORT3, 3) X(PORT4, 4) X(PORT5, 5) X(PORT6, 6) X(PORT7, 7) X(PORT8, 8)
#define TEV_AMP_ITEMS_COMMUNICATION_MODE(X) X(TRANSIENT, 0) X(CYCLIC, 1)
#define TEV_AMP_ITEMS_COMMAND_TYPE(X) X(COMMAND_TYPE0, 0) X(COMMAND_TYPE1, 1) X(COMMAND_TYPE2, 2) X(COMMAND_TYPE3, 3)
#define TEV_AMP_ITEMS_COMMAND_CODE(X) TEV_LINK_ITEMS_COMMAND_CODE(X)
#define TEV_AMP_ITEMS_OPERATOR_CODE(X) TEV_LINK_ITEMS_OPERATOR_CODE(X)
#define TEV_AMP_ITEMS_DATA_EXP(X) TEV_LINK_ITEMS_DATA_EXP(X)
#define TEV_AMP_ITEMS_AUTH_MODE(X) X(AUTH_RS, 0) X(AUTH_PLC, 1)
#define TEV_AMP_ITEMS_JOG_DIR(X) X(DIR_CCW, -1) X(DIR_STOP, 0) X(DIR_CW, 1)
#define TEV_AMP_ITEMS_IO_DIR(X) X(IO_OUT, 0) X(IO_IN, 1)
#define TEV_AMP_ITEMS_IO_MODE(X) X(IO_MODE_REG, 0) X(IO_MODE_BIT, 1)
#define TEV_AMP_ITEMS_CHANNEL_MODE(X) X(CHANNEL_4, 0) X(CHANNEL_2, 1)
#define TEV_AMP_ITEMS_TRIGGER_MODE(X) X(MODE_FREE, 0) X(MODE_SINGLE, 1)
#define TEV_AMP_ITEMS_TRIGGER_EDGE(X) X(EDGE_FALL, 0) X(EDGE_RISE, 1)
#define TEV_AMP_ITEMS_TRIGGER_STYLE(X) X(STYLE_DIGITAL, 0) X(STYLE_ANALOG, 1)

// The enumerations the link's lower layers do not define, in the type
// library's order of them: ENUM(name).
#define TEV_AMP_COMMAND_ENUMS(ENUM) \
  ENUM(PORT) ENUM(AUTH_MODE) ENUM(JOG_DIR) \
  ENUM(IO_DIR) ENUM(IO_MODE) ENUM(CHANNEL_MODE) ENUM(TRIGGER_MODE) ENUM(TRIGGER_EDGE) ENUM(TRIGGER_STYLE)
// The engine's, checked against link/frame/link_types.h.
#define TEV_AMP_ENGINE_ENUMS(ENUM) \
  ENUM(RET_CODE) ENUM(CHANNEL) ENUM(KEY_CODE) ENUM(COMMUNICATION_MODE) ENUM(COMMAND_TYPE)
// clang-format on

namespace tev::link {

// Plain enumerations, as in link_types.h: their values cross the automation
// boundary as 32-bit integers.
#define TEV_AMP_ENUM_ITEM(name, value) name = value,
#define TEV_AMP_DEFINE_ENUM(name) enum name : std::int32_t { TEV_AMP_ITEMS_##name(TEV_AMP_ENUM_ITEM) };
TEV_AMP_COMMAND_ENUMS(TEV_AMP_DEFINE_ENUM)
#undef TEV_AMP_DEFINE_ENUM
#undef TEV_AMP_ENUM_ITEM

}  // namespace tev::link
