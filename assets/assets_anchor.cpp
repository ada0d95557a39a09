// The resource library needs one source of its own.
