package rovix.test;

/** A host that has none of the host methods. */
public final class EmptyHost {
    private EmptyHost() {}
}
