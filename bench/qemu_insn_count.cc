// A qemu-user plugin that counts the guest instructions a run executes, for
// bench/arm64_instructions.sh. Debian's qemu-user loads plugins (-plugin)
// but ships neither the sample ones nor their header, so the few calls used
// here are declared as qemu's plugin API (version 1, qemu 7.2) has them.
//
// Each translated block adds its number of instructions to the count, inline,
// every time it starts: exact, as long as no block is left part-way, which in
// a user-mode run only a fault or a signal in its middle does.
//
//   c++ -O2 -shared -fPIC -o libinsn_count.so bench/qemu_insn_count.cc
//   qemu-aarch64 -plugin ./libinsn_count.so -d plugin -D count.txt PROGRAM...
// writes "instructions: N" into count.txt when the run ends.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" {

typedef uint64_t qemu_plugin_id_t;
typedef struct qemu_info_t qemu_info_t;
struct qemu_plugin_tb;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op,
                                              void* ptr, uint64_t imm);
void qemu_plugin_outs(const char* string);

#define EXPORTED __attribute__((visibility("default")))

EXPORTED int qemu_plugin_version = 1;

// The programs are single-threaded: one count, no atomics.
static uint64_t executed;

static void on_translation(qemu_plugin_id_t, struct qemu_plugin_tb* tb) {
  qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed,
                                           qemu_plugin_tb_n_insns(tb));
}

static void on_run_end(qemu_plugin_id_t, void*) {
  char line[64];
  std::snprintf(line, sizeof line, "instructions: %" PRIu64 "\n", executed);
  qemu_plugin_outs(line);
}

EXPORTED int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t*, int, char**) {
  qemu_plugin_register_vcpu_tb_trans_cb(id, on_translation);
  qemu_plugin_register_atexit_cb(id, on_run_end, nullptr);
  return 0;
}

}  // extern "C"
