// Linked into the programs VmxSanitize.cmake names: their allocations are
// recorded with the slow unwinder, which walks through OCCT's frames.

extern "C"
{
  bool vmx_sanitize_full_stacks();

  bool vmx_sanitize_full_stacks() { return true; }
}
