// Nothing but the precompiled Qt headers that the tests reuse
// (tests/support/CMakeLists.txt).
