/*
 * Checks the process-wide pool that publishes objects under names, and the shared pointer lookup
 * of Core::getShared. Objects enter through add or create, are looked up by name or by class, and
 * leave through erase or by being destroyed. Since all tests use the same pool, a test erases what
 * it has added, or its names would still be taken in the next one. Lookups of a required object
 * end the process when they fail, so those run as death tests.
 */
#include "Core/ObjectsPool.h"
#include "Core/Memory.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace PoolTest {

class Service : public QObject
{
    Q_OBJECT
};

class Configured : public QObject
{
    Q_OBJECT

public:
    Configured() = default;
    // Lets a test tell an object built from arguments from a default one, whose name is empty and
    // number 0.
    Configured(const QString& name, int number) : name(name), number(number) {}

    QString name;
    int number = 0;
};

class ISaver
{
public:
    virtual ~ISaver() = default;
    virtual int save() = 0;
};

// QObject has to be the first base for moc. The ISaver part then lies at another address than the
// QObject part, which is why the pool's entry holds two pointers.
class Saver : public QObject, public ISaver
{
    Q_OBJECT

public:
    int save() override { return 7; }
};

} // namespace PoolTest

namespace {

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

} // namespace

TEST(ObjectsPool, FindsPublishedServiceByClassNameUntilErased)
{
    PoolTest::Service service;
    const QString name = QString::fromLatin1(PoolTest::Service::staticMetaObject.className());
    // The class name includes the namespace, and it is the name under which the lookup by type
    // searches.
    ASSERT_EQ(name, "PoolTest::Service");
    EXPECT_EQ(pool().find(name, false), nullptr);

    ASSERT_TRUE(pool().add(&service, name, false));
    EXPECT_EQ(pool().find(name, true), &service);
    EXPECT_EQ(pool().find<PoolTest::Service>(true), &service);
    // An object added without a separate interface pointer fills both halves of its entry.
    EXPECT_EQ(pool().findEntry(name, false), (Core::ObjectsPool::Entry{&service, &service}));

    PoolTest::Service second;
    EXPECT_FALSE(pool().add(&second, name, false)) << "a name holds one object";
    EXPECT_EQ(pool().find(name, false), &service);

    pool().erase(&service);
    EXPECT_EQ(pool().find(name, false), nullptr);
    // Erasing null, or an object whose add was refused, is accepted and changes nothing.
    pool().erase(nullptr);
    pool().erase(&second);
}

TEST(ObjectsPool, EraseDestroysOnlyOwnedObjects)
{
    // QPointer turns null when its object is destroyed, so it shows whether erase deleted it.
    QPointer<QObject> owned = new PoolTest::Service;
    ASSERT_TRUE(pool().add(owned.data(), "PoolTest::Owned", true));
    pool().erase(owned.data());
    EXPECT_TRUE(owned.isNull());

    auto unowned = std::make_unique<PoolTest::Service>();
    ASSERT_TRUE(pool().add(unowned.get(), "PoolTest::Unowned", false));
    // The unique_ptr still owns the object; if erase deleted it as well, it would be destroyed
    // twice.
    pool().erase(unowned.get());
    EXPECT_EQ(pool().find("PoolTest::Unowned", false), nullptr);
}

TEST(ObjectsPool, ObjectDestroyedElsewhereLeavesThePool)
{
    auto service = std::make_unique<PoolTest::Service>();
    ASSERT_TRUE(pool().add(service.get(), "PoolTest::Service", true));
    // Destroyed by its holder although the pool was told to own it. The entry goes with the
    // object, which frees the name for the next one.
    service.reset();
    EXPECT_EQ(pool().find("PoolTest::Service", false), nullptr);
    PoolTest::Service next;
    EXPECT_TRUE(pool().add(&next, "PoolTest::Service", false));
    pool().erase(&next);
}

TEST(ObjectsPool, PairEntryCarriesTheInterfacePointer)
{
    QPointer<PoolTest::Saver> saver = new PoolTest::Saver;
    PoolTest::ISaver* interface = saver.data();
    ASSERT_TRUE(pool().add({interface, saver.data()}, "Saving::ISaver", true));

    const Core::ObjectsPool::Entry entry = pool().findEntry("Saving::ISaver", true);
    // The entry's first pointer is untyped, so it must be cast back to exactly the type it was
    // stored as, here ISaver and not Saver.
    EXPECT_EQ(static_cast<PoolTest::ISaver*>(entry.first)->save(), 7);
    EXPECT_EQ(pool().find("Saving::ISaver", false), saver.data());

    // Erase takes the QObject half of the entry, not the interface pointer.
    pool().erase(pool().findEntry("Saving::ISaver", false).second);
    EXPECT_TRUE(saver.isNull());
    EXPECT_EQ(pool().findEntry("Saving::ISaver", false), (Core::ObjectsPool::Entry{nullptr, nullptr}));
}

TEST(ObjectsPool, CreateBuildsOnceWithConstructorArguments)
{
    PoolTest::Configured* created = pool().create<PoolTest::Configured>(QStringLiteral("first"), 5, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name, "first");
    EXPECT_EQ(created->number, 5);
    EXPECT_EQ(pool().find<PoolTest::Configured>(false), created);

    // The name is already taken by the first object, so create returns that one whatever arguments
    // it gets.
    EXPECT_EQ(pool().create<PoolTest::Configured>(QStringLiteral("second"), 6, true), created);
    EXPECT_EQ(pool().create<PoolTest::Configured>(true), created);
    QPointer<QObject> watch = created;
    pool().erase(created);
    EXPECT_TRUE(watch.isNull());

    // After the erase the same call builds a new object, this time with the default constructor.
    PoolTest::Configured* plain = pool().create<PoolTest::Configured>(true);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->name.isEmpty());
    pool().erase(plain);
}

TEST(ObjectsPool, RefusesNullObjectsAndEmptyNames)
{
    PoolTest::Service service;
    EXPECT_FALSE(pool().add(nullptr, "PoolTest::Null", false));
    EXPECT_FALSE(pool().add(&service, QString(), false));
    // A pair needs both pointers: a valid object does not make up for a null interface.
    EXPECT_FALSE(pool().add({nullptr, &service}, "PoolTest::NoInterface", false));
    EXPECT_EQ(pool().find("PoolTest::Null", false), nullptr);
}

TEST(ObjectsPoolDeathTest, RequiredLookupOfMissingServiceAborts)
{
    EXPECT_DEATH(pool().find("Missing::Service", true),
                 "ObjectsPool: required object \"Missing::Service\" is not registered!");
    EXPECT_DEATH(pool().find<PoolTest::Service>(true), "ObjectsPool: required object \"PoolTest::Service\"");
}

TEST(ObjectsPoolDeathTest, RequiredLookupOfObjectOfAnotherClassAborts)
{
    // The statement runs in a child process, so the impostor never enters the pool of the other
    // tests. Its name is found, but the object under it is no Service.
    EXPECT_DEATH(
        {
            PoolTest::Configured impostor;
            pool().add(&impostor, "PoolTest::Service", false);
            pool().find<PoolTest::Service>(true);
        },
        "ObjectsPool: required object \"PoolTest::Service\" is not of that class!");
}

TEST(MemoryDeathTest, GetSharedOfDeletedObjectAborts)
{
    auto object = std::make_shared<int>(3);
    std::weak_ptr<int> weak = object;
    EXPECT_EQ(*Core::getShared(weak), 3);
    object.reset();
    EXPECT_DEATH(Core::getShared(weak), "Memory: expected object was deleted!");
    // A weak pointer that never had an object fails just like one whose object is gone.
    EXPECT_DEATH(Core::getShared(std::weak_ptr<int>()), "Memory: expected object was deleted!");
}

#include "ObjectsPoolTest.moc"
